"""Prints Miravell's window as a screen reader finds it over AT-SPI: each object in order,
with its role, name, value, description, relations and actions (used by scripts/a11y-walk)."""
import sys
import time

import pyatspi


def find_window(timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name.lower().startswith("miravell"):
                for window in app:
                    if window is not None and window.name == "Miravell":
                        return window
        time.sleep(0.3)
    return None


def value_of(obj):
    try:
        text = obj.queryText()
        if obj.getRole() != pyatspi.ROLE_ENTRY or text.characterCount:
            return text.getText(0, -1)
    except NotImplementedError:
        pass
    try:
        return str(obj.queryValue().currentValue)
    except NotImplementedError:
        return None


def describe(obj):
    parts = ["%s %r" % (obj.getRoleName(), obj.name)]
    value = value_of(obj)
    if value not in (None, "", obj.name):
        parts.append("value=%r" % value)
    if obj.getRole() == pyatspi.ROLE_COMBO_BOX and obj.childCount:
        try:
            chosen = obj[0].querySelection()
            if chosen.nSelectedChildren:
                parts.append("selected=%r" % chosen.getSelectedChild(0).name)
        except NotImplementedError:
            pass
    if obj.description:
        parts.append("description=%r" % obj.description)
    for relation in obj.getRelationSet():
        kind = relation.getRelationType()
        if kind in (pyatspi.RELATION_LABELLED_BY, pyatspi.RELATION_LABEL_FOR):
            targets = [relation.getTarget(i).name for i in range(relation.getNTargets())]
            parts.append("%s=%r" % ("labelled-by" if kind == pyatspi.RELATION_LABELLED_BY else "label-for", targets))
    try:
        action = obj.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if obj.getRole() == pyatspi.ROLE_LINK:
            parts.append("actions=%r" % names)
    except NotImplementedError:
        pass
    return "  ".join(parts)


def walk(obj, depth, out):
    out.append("  " * depth + describe(obj))
    # The entries of a list and the insides of the bars are not the window's order.
    if obj.getRole() in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_TOOL_BAR):
        return
    for child in obj:
        if child is not None:
            walk(child, depth + 1, out)


def main():
    window = find_window()
    if window is None:
        print("a11y_walk: no Miravell window on the accessibility bus", file=sys.stderr)
        return 1
    lines = []
    walk(window, 0, lines)
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Prints Miravell's window as a screen reader finds it over AT-SPI: each object in order,
with its role, name, value, description, relations and actions (used by scripts/a11y-walk).
With --events it then presses Record through the reader's own action, prints what the window
announces while it records, and presses Stop. With --orca (Orca running) it presses Tab through
the window, so that Orca speaks each control, then records for a moment, so that it speaks
the status line."""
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
        if obj.getRole() in (pyatspi.ROLE_LINK, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PUSH_BUTTON):
            parts.append("actions=%r" % names)
    except NotImplementedError:
        pass
    return "  ".join(parts)


def walk(obj, depth, out):
    out.append("  " * depth + describe(obj))
    # The entries of a list and the insides of the bars are not the window's order.
    if obj.getRole() in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU_BAR):
        return
    for child in obj:
        if child is not None:
            walk(child, depth + 1, out)


def find(obj, role, name):
    if obj.getRole() == role and obj.name == name:
        return obj
    for child in obj:
        if child is not None:
            found = find(child, role, name)
            if found is not None:
                return found
    return None


def press(obj):
    action = obj.queryAction()
    action.doAction(0)


def follow_events(window, seconds=3.5):
    from gi.repository import GLib

    record = find(window, pyatspi.ROLE_CHECK_BOX, "Record")
    stop = find(window, pyatspi.ROLE_PUSH_BUTTON, "Stop")
    if record is None or stop is None:
        print("a11y_walk: no Record or Stop button", file=sys.stderr)
        return 1
    heard = []

    def on_event(event):
        source = event.source
        heard.append("%s  from %s %r  %r" % (event.type, source.getRoleName(), source.name, event.any_data))

    pyatspi.Registry.registerEventListener(
        on_event, "object:text-changed:insert", "object:text-changed:delete", "object:property-change:accessible-name",
        "object:property-change:accessible-description")

    def start():
        print("-- pressing Record --")
        press(record)
        return False

    def finish():
        status = find(window, pyatspi.ROLE_STATUS_BAR, "")
        length = find(window, pyatspi.ROLE_LABEL, "Total length")
        print("-- after recording: status %r, length %r --" % (
            status[1].name if status is not None and status.childCount > 1 else None,
            length.queryText().getText(0, -1) if length is not None else None))
        parts = [describe(part) for part in status] if status is not None else []
        print("-- the status bar's parts: %s --" % "; ".join(parts))
        press(stop)
        pyatspi.Registry.stop()
        return False

    GLib.timeout_add(300, start)
    GLib.timeout_add(int(seconds * 1000), finish)
    pyatspi.Registry.start()
    print("\n".join(heard))
    return 0


def tab_through(presses=7):
    tab = 23  # the X key code of Tab
    time.sleep(2)
    for _ in range(presses):
        pyatspi.Registry.generateKeyboardEvent(tab, None, pyatspi.KEY_PRESSRELEASE)
        time.sleep(1.2)
    time.sleep(1)


def main():
    window = find_window()
    if window is None:
        print("a11y_walk: no Miravell window on the accessibility bus", file=sys.stderr)
        return 1
    lines = []
    walk(window, 0, lines)
    print("\n".join(lines))
    if "--events" in sys.argv[1:]:
        return follow_events(window)
    if "--orca" in sys.argv[1:]:
        tab_through()
        record = find(window, pyatspi.ROLE_CHECK_BOX, "Record")
        press(record)
        time.sleep(2.5)
        press(find(window, pyatspi.ROLE_PUSH_BUTTON, "Stop"))
        time.sleep(3)
    return 0


if __name__ == "__main__":
    sys.exit(main())

// Menus: loaded from a resource, attached to a dialog as a Qt menu bar whose items send
// WM_COMMAND with their identifiers. Each drop-down is filled from its menu as it opens, after
// the window had WM_INITMENUPOPUP to change it.
#include <QActionGroup>
#include <QMenuBar>
#include <QPointer>
#include <cstring>
#include <memory>
#include <set>

#include "platform/winapi/dialog_state.h"
#include "platform/winapi/language.h"
#include "platform/winapi/resources.h"
#include "platform/winapi/window_object.h"

// A menu is its items in order. A drop-down is an item holding its own menu, which DestroyMenu
// frees together with its parent.
struct MenuObject {
    struct Item {
        std::string text;
        UINT id = 0;
        HMENU popup = nullptr;
        UINT flags = 0;  // MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MFT_RADIOCHECK
        std::string tip;  // shown on hover: why an item is unavailable
    };
    std::vector<Item> items;
};

namespace {

// Every menu handed out and not yet destroyed; each call taking an HMENU checks it here first.
std::set<HMENU>& LiveMenus() {
    static std::set<HMENU> menus;
    return menus;
}

MenuObject* Live(HMENU menu) { return LiveMenus().count(menu) ? menu : nullptr; }

// Builds the whole tree recursively, registering each menu as it is made. Texts are translated in
// the Menu context at load, so a language change shows only in menus loaded afterwards.
HMENU Build(const std::vector<MenuItemTemplate>& items) {
    auto* menu = new MenuObject;
    LiveMenus().insert(menu);
    for (const MenuItemTemplate& item : items) {
        // An item with neither text nor identifier is a separator, as in a menu script.
        const UINT flags = item.text.empty() && item.id == 0 && item.popup.empty() ? MF_SEPARATOR : 0;
        menu->items.push_back({flags == 0 ? TranslateText(kMenuContext, item.text) : std::string(), item.id, item.popup.empty() ? nullptr : Build(item.popup), flags});
    }
    return menu;
}

// The item at position or with identifier item (searched in drop-downs too); null for none.
MenuObject::Item* Find(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr) {
    MenuObject* m = Live(menu);
    if (m == nullptr)
        return nullptr;
    // By position the search stays in this menu. By identifier it descends depth-first into each
    // drop-down, so the first match in item order wins. owner receives the menu that actually
    // holds the item.
    if (flags & MF_BYPOSITION) {
        if (owner)
            *owner = m;
        return item < m->items.size() ? &m->items[item] : nullptr;
    }
    // An item with a drop-down is searched but never matched by its own identifier.
    for (MenuObject::Item& i : m->items) {
        if (i.popup != nullptr) {
            if (MenuObject::Item* found = Find(i.popup, item, flags, owner))
                return found;
        } else if (!(i.flags & MF_SEPARATOR) && i.id == item) {
            if (owner)
                *owner = m;
            return &i;
        }
    }
    return nullptr;
}

// Declared ahead because Fill and Populate call each other for nested drop-downs.
void Populate(QMenu* qmenu, HMENU menu, HWND hWnd, int position);

void Fill(QMenu* qmenu, const MenuObject* menu, HWND hWnd) {
    // Consecutive radio items share one exclusive group, and a separator starts a new one: A and B
    // as radio, a separator, then C as radio give two groups.
    QActionGroup* radio = nullptr;
    for (std::size_t pos = 0; pos < menu->items.size(); ++pos) {
        const MenuObject::Item& item = menu->items[pos];
        QString text = QString::fromStdString(item.text);
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            radio = nullptr;
            continue;
        }
        if (item.popup != nullptr) {
            Populate(qmenu->addMenu(text), item.popup, hWnd, static_cast<int>(pos));
            continue;
        }
        QAction* action = qmenu->addAction(text);
        action->setEnabled(!(item.flags & MF_GRAYED));
        // Tool tips are switched on for the whole drop-down once any of its items has a tip.
        if (!item.tip.empty()) {
            action->setToolTip(QString::fromStdString(item.tip));
            qmenu->setToolTipsVisible(true);
        }
        // Qt draws a mark only on a checkable action, so only checked or radio items become
        // checkable.
        if (item.flags & (MF_CHECKED | MFT_RADIOCHECK)) {
            action->setCheckable(true);
            action->setChecked(item.flags & MF_CHECKED);
        }
        if (item.flags & MFT_RADIOCHECK) {
            // In an exclusive group Qt draws the radio mark; the window decides which item holds it
            // (the menu is filled again before it next opens).
            if (radio == nullptr)
                radio = new QActionGroup(qmenu);
            radio->addAction(action);
        }
        // The identifier is copied into the handler because the item itself may be erased before
        // the action fires.
        UINT id = item.id;
        // Posted, so the command runs once the menu has closed.
        QObject::connect(action, &QAction::triggered,
                         [hWnd, id] { PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); });
    }
}

// Fills a drop-down now, and again each time it opens, after the window could change it.
void Populate(QMenu* qmenu, HMENU menu, HWND hWnd, int position) {
    Fill(qmenu, menu, hWnd);
    // The QMenu may be deleted while WM_INITMENUPOPUP is being handled; the guard lets the handler
    // notice that afterwards.
    QPointer<QMenu> guard(qmenu);
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [guard, menu, hWnd, position] {
        // The menu and the window are checked before sending, and the menu again after, because
        // the window's handler may destroy either.
        if (Live(menu) == nullptr || !IsWindow(hWnd))
            return;
        // wParam carries the menu handle and the low word of lParam its position in the parent, so
        // the handler can tell which drop-down is opening.
        SendMessageA(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(position), 0));
        if (guard.isNull() || Live(menu) == nullptr)
            return;
        for (QMenu* old : guard->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            old->deleteLater();  // drop-downs of the last filling: not open now, their parent is opening
        // Old groups are deleted at once; clear() then drops the old actions, and Fill rebuilds
        // them from the menu as the handler left it.
        for (QActionGroup* old : guard->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly))
            delete old;
        guard->clear();
        Fill(guard, menu, hWnd);
    });
}

}  // namespace

// A null instance means the program's module. Each call builds a new tree with its own handles.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* module = instance ? instance : GetProgramModule();
    if (module == nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    auto it = module->menus.find(static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
    return it == module->menus.end() ? nullptr : Build(it->second);
}

// Only a window made from a dialog template takes a menu. An existing menu bar widget is deleted
// first, and the previous HMENU is only replaced, not destroyed. Top-level items get no actions;
// only their drop-downs are filled by Populate.
BOOL SetMenu(HWND hWnd, HMENU menu) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr || !w->dialog || (menu != nullptr && Live(menu) == nullptr))
        return FALSE;
    delete w->widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    w->menu = menu;
    if (menu == nullptr)
        return TRUE;
    auto* bar = new QMenuBar(w->widget);
    for (std::size_t pos = 0; pos < menu->items.size(); ++pos) {
        const MenuObject::Item& item = menu->items[pos];
        QMenu* top = bar->addMenu(QString::fromStdString(item.text));
        if (item.popup)
            Populate(top, item.popup, hWnd, static_cast<int>(pos));
    }
    PlaceMenuBar(w, bar);
    return TRUE;
}

HMENU GetMenu(HWND hWnd) {
    WindowObject* w = LookupWindow(hWnd);
    return w ? w->menu : nullptr;
}

// Gives nullptr for a bad position and also for an item without a drop-down.
HMENU GetSubMenu(HMENU menu, int pos) {
    MenuObject* m = Live(menu);
    if (m == nullptr || pos < 0 || pos >= static_cast<int>(m->items.size()))
        return nullptr;
    return m->items[static_cast<std::size_t>(pos)].popup;
}

int GetMenuItemCount(HMENU menu) {
    MenuObject* m = Live(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// A bad position and an item with a drop-down both give (UINT)-1.
UINT GetMenuItemID(HMENU menu, int pos) {
    MenuObject* m = Live(menu);
    if (m == nullptr || pos < 0 || pos >= static_cast<int>(m->items.size()))
        return static_cast<UINT>(-1);
    const MenuObject::Item& item = m->items[static_cast<std::size_t>(pos)];
    return item.popup ? static_cast<UINT>(-1) : item.id;
}

// Without a buffer, returns the full text length. With one, the copy is cut to size - 1 bytes and
// terminated: "Open" with size 3 copies "Op" and returns 2.
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    MenuObject* m = Live(menu);
    if (m == nullptr)
        return 0;
    const MenuObject::Item* found = Find(menu, item, flags);
    if (found == nullptr)
        return 0;
    int n = static_cast<int>(found->text.size());
    if (buffer != nullptr && size > 0) {
        n = std::min(n, size - 1);
        std::memcpy(buffer, found->text.data(), static_cast<std::size_t>(n));
        buffer[n] = '\0';
    }
    return n;
}

// Drop-downs are destroyed depth-first before the menu itself; each is unregistered, so a later
// Live check refuses its handle.
BOOL DestroyMenu(HMENU menu) {
    MenuObject* m = Live(menu);
    if (m == nullptr)
        return FALSE;
    for (const auto& item : m->items)
        if (item.popup)
            DestroyMenu(item.popup);
    LiveMenus().erase(m);
    delete m;
    return TRUE;
}

// Only the separator, check, grayed and radio flags are kept. A separator or a null text stores an
// empty text. Appended items never have drop-downs, and their text is not translated.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR text) {
    MenuObject* m = Live(menu);
    if (m == nullptr)
        return FALSE;
    const UINT kept = flags & (MF_SEPARATOR | MF_CHECKED | MF_GRAYED | MFT_RADIOCHECK);
    m->items.push_back({(flags & MF_SEPARATOR) || text == nullptr ? std::string() : std::string(text),
                        static_cast<UINT>(idNewItem), nullptr, kept});
    return TRUE;
}

// Searches by identifier only, drop-downs included.
BOOL SetMenuItemTipA(HMENU menu, UINT item, LPCSTR tip) {
    MenuObject::Item* found = Find(menu, item, MF_BYCOMMAND);
    if (found == nullptr)
        return FALSE;
    found->tip = tip ? tip : "";
    return TRUE;
}

// Returns the number of bytes copied, cut to size - 1; an item without a tip yields an empty
// string and 0.
int GetMenuItemTipA(HMENU menu, UINT item, LPSTR buffer, int size) {
    const MenuObject::Item* found = Find(menu, item, MF_BYCOMMAND);
    if (found == nullptr || buffer == nullptr || size <= 0)
        return 0;
    const int n = std::min(static_cast<int>(found->tip.size()), size - 1);
    std::memcpy(buffer, found->tip.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

// With MF_BYCOMMAND the item may sit in a drop-down, so it is erased from the menu holding it; its
// own drop-down, if any, is destroyed first.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    HMENU owner = nullptr;
    MenuObject::Item* item = Find(menu, position, flags, &owner);
    if (item == nullptr)
        return FALSE;
    if (item->popup)
        DestroyMenu(item->popup);
    // Subtracting the vector's start turns the item pointer into an offset for erase.
    owner->items.erase(owner->items.begin() + (item - owner->items.data()));
    return TRUE;
}

// Looks only at this menu's own items, skipping separators and drop-downs. Each item in [first,
// last] becomes a radio item and loses its check, and the one equal to check gains it. For first
// 10, last 12 and check 11, item 11 is checked while 10 and 12 are cleared. Returns TRUE only if
// check was found in range.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    MenuObject* m = Live(menu);
    if (m == nullptr)
        return FALSE;
    BOOL checked = FALSE;
    for (std::size_t pos = 0; pos < m->items.size(); ++pos) {
        MenuObject::Item& item = m->items[pos];
        const UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(pos) : item.id;
        if ((item.flags & MF_SEPARATOR) || item.popup || key < first || key > last)
            continue;
        item.flags |= MFT_RADIOCHECK;
        item.flags &= ~MF_CHECKED;
        if (key == check) {
            item.flags |= MF_CHECKED;
            checked = TRUE;
        }
    }
    return checked;
}

// Returns the stored flags, or (UINT)-1 when no item matches.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const MenuObject::Item* found = Find(menu, item, flags);
    return found ? found->flags : static_cast<UINT>(-1);
}

// Menus: loaded from a resource, attached to a dialog as a Qt menu bar whose items send
// WM_COMMAND with their identifiers.
#include <QMenuBar>
#include <cstring>
#include <memory>
#include <set>

#include "platform/winapi/dialog_state.h"
#include "platform/winapi/language.h"
#include "platform/winapi/resources.h"
#include "platform/winapi/window_object.h"

struct MenuObject {
    struct Item {
        std::string text;
        UINT id = 0;
        HMENU popup = nullptr;
    };
    std::vector<Item> items;
};

namespace {

std::set<HMENU>& LiveMenus() {
    static std::set<HMENU> menus;
    return menus;
}

MenuObject* Live(HMENU menu) { return LiveMenus().count(menu) ? menu : nullptr; }

HMENU Build(const std::vector<MenuItemTemplate>& items) {
    auto* menu = new MenuObject;
    LiveMenus().insert(menu);
    for (const MenuItemTemplate& item : items)
        menu->items.push_back({TranslateText(kMenuContext, item.text), item.id, item.popup.empty() ? nullptr : Build(item.popup)});
    return menu;
}

void Fill(QMenu* qmenu, const MenuObject* menu, HWND hWnd) {
    for (const MenuObject::Item& item : menu->items) {
        QString text = QString::fromStdString(item.text);
        if (item.popup != nullptr) {
            Fill(qmenu->addMenu(text), item.popup, hWnd);
            continue;
        }
        UINT id = item.id;
        // Posted, so the command runs once the menu has closed.
        QObject::connect(qmenu->addAction(text), &QAction::triggered,
                         [hWnd, id] { PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); });
    }
}

}  // namespace

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* module = instance ? instance : GetProgramModule();
    if (module == nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    auto it = module->menus.find(static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
    return it == module->menus.end() ? nullptr : Build(it->second);
}

BOOL SetMenu(HWND hWnd, HMENU menu) {
    WindowObject* w = LookupWindow(hWnd);
    if (w == nullptr || !w->dialog || (menu != nullptr && Live(menu) == nullptr))
        return FALSE;
    delete w->widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    w->menu = menu;
    if (menu == nullptr)
        return TRUE;
    auto* bar = new QMenuBar(w->widget);
    for (const MenuObject::Item& item : menu->items) {
        QMenu* top = bar->addMenu(QString::fromStdString(item.text));
        if (item.popup)
            Fill(top, item.popup, hWnd);
    }
    PlaceMenuBar(w, bar);
    return TRUE;
}

HMENU GetMenu(HWND hWnd) {
    WindowObject* w = LookupWindow(hWnd);
    return w ? w->menu : nullptr;
}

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

UINT GetMenuItemID(HMENU menu, int pos) {
    MenuObject* m = Live(menu);
    if (m == nullptr || pos < 0 || pos >= static_cast<int>(m->items.size()))
        return static_cast<UINT>(-1);
    const MenuObject::Item& item = m->items[static_cast<std::size_t>(pos)];
    return item.popup ? static_cast<UINT>(-1) : item.id;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    MenuObject* m = Live(menu);
    if (m == nullptr)
        return 0;
    const MenuObject::Item* found = nullptr;
    if (flags & MF_BYPOSITION) {
        if (item < m->items.size())
            found = &m->items[item];
    } else {
        for (const auto& i : m->items)
            if (i.popup == nullptr && i.id == item)
                found = &i;
    }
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

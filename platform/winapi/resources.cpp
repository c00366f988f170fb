// Resource lookups, icons, strings, system metrics, the module's path and PATH searches.
#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <sys/stat.h>

#include "platform/winapi/icon_object.h"
#include "platform/winapi/language.h"
#include "platform/winapi/resources.h"
#include "platform/winapi/winapi.h"

namespace {

// The module used when a caller passes no handle. It stays null until SetProgramModule runs, and
// until then every lookup with a null handle finds nothing.
HINSTANCE g_module = nullptr;

// A null handle stands for the program's own module, so the result is null only when neither is
// set.
const ResourceModule* Module(HINSTANCE module) { return module ? module : g_module; }

// Only integer identifiers are looked up: a named resource maps to 0, which finds only a resource
// numbered 0.
UINT IdOf(LPCSTR name) { return IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)) : 0; }

template <typename Map>
const typename Map::mapped_type* Find(const Map& map, UINT id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

QIcon DecodeIcon(const EmbeddedFile& file) {
    // The bytes are wrapped without a copy, so the decoder reads the embedded data in place.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data), static_cast<int>(file.size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    // Of the images at one size, the deepest is added last and wins.
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        QImage image = reader.read();
        // Images that fail to decode are skipped, so a partly broken file still yields the images
        // that decoded.
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// Icons are shared, as on Windows: one object per resource and size, alive until exit.
HICON SharedIcon(HINSTANCE module, UINT id, int cx, int cy) {
    // The key holds the module, the identifier and the requested size, so one icon asked for at 32
    // and at 16 gives two objects. The unique_ptr keeps each IconObject at a fixed address, since
    // that address is the HICON handed out.
    static std::map<std::tuple<const void*, UINT, int, int>, std::unique_ptr<IconObject>> cache;
    const ResourceModule* m = Module(module);
    const EmbeddedFile* file = m ? Find(m->icons, id) : nullptr;
    if (file == nullptr)
        return nullptr;
    // operator[] creates an empty slot on the first request for a key.
    auto& slot = cache[{m, id, cx, cy}];
    if (!slot) {
        slot = std::make_unique<IconObject>();
        slot->icon = DecodeIcon(*file);
        slot->size = QSize(cx, cy);
        if (slot->icon.isNull())
            return nullptr;
    }
    return slot.get();
}

}  // namespace

void SetProgramModule(HINSTANCE module) { g_module = module; }
HINSTANCE GetProgramModule() { return g_module; }

const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id) {
    const ResourceModule* m = Module(module);
    return m ? Find(m->dialogs, id) : nullptr;
}

const std::vector<DialogInitEntry>* FindDialogInit(HINSTANCE module, UINT id) {
    const ResourceModule* m = Module(module);
    return m ? Find(m->dialogInits, id) : nullptr;
}

const ToolbarTemplate* FindToolbar(HINSTANCE module, UINT id) {
    const ResourceModule* m = Module(module);
    return m ? Find(m->toolbars, id) : nullptr;
}

const EmbeddedFile* FindBitmap(HINSTANCE module, UINT id) {
    const ResourceModule* m = Module(module);
    return m ? Find(m->bitmaps, id) : nullptr;
}

HICON LoadIconA(HINSTANCE module, LPCSTR name) {
    // Always the large system size, 32×32.
    return SharedIcon(module, IdOf(name), GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
}

void* LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT) {
    // Only icons are handled; any other type returns nullptr.
    if (type != IMAGE_ICON)
        return nullptr;
    // A size of zero or less takes the system icon size: a request for 16 by 0 yields a 16×32
    // icon.
    return SharedIcon(module, IdOf(name), cx > 0 ? cx : GetSystemMetrics(SM_CXICON), cy > 0 ? cy : GetSystemMetrics(SM_CYICON));
}

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
    const ResourceModule* m = Module(module);
    const std::string* source = m ? Find(m->strings, id) : nullptr;
    // A missing string, null buffer or zero size returns 0, blanking the buffer first when there
    // is room.
    if (source == nullptr || buffer == nullptr || size <= 0) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    // The string in the user's language, as the original loader picks the user's resources.
    const std::string text = TranslateText(kStringTableContext, *source);
    // One byte is kept for the terminator.
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    // A string cut to the buffer is cut between characters, not inside one's UTF-8 bytes.
    while (n > 0 && n < static_cast<int>(text.size()) && (static_cast<unsigned char>(text[static_cast<std::size_t>(n)]) & 0xC0) == 0x80)
        --n;
    // Example: "héllo" is 6 bytes (é is two). With size 3, n starts at 2; byte 2 is the second
    // byte of é, so n drops to 1 and the buffer gets "h". The return value counts bytes copied,
    // without the terminator.
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

// Icon sizes are fixed (32 large, 16 small). The screen size comes from the primary screen, and is
// 0 without one; unknown indices give 0.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return 0;
        return index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
    }
    default: return 0;
    }
}

// The module handle is ignored: the answer is always the running executable.
DWORD GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0)
        return 0;
    char path[4096];
    // readlink writes no terminator, hence the byte kept free; a longer path is cut at 4095 bytes.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n < 0)
        return 0;
    // Like the original call: a path that does not fit is cut, and the full size is returned.
    DWORD copied = std::min<DWORD>(static_cast<DWORD>(n), size - 1);
    std::memcpy(buffer, path, copied);
    buffer[copied] = '\0';
    // Example: a 20-byte path with size 10 copies 9 bytes plus a terminator and returns 10; with
    // size 30 it returns 20.
    return static_cast<DWORD>(n) < size ? copied : size;
}

DWORD SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD size, LPSTR buffer, LPSTR* filePart) {
    if (fileName == nullptr || *fileName == '\0')
        return 0;
    std::string name = std::string(fileName) + (extension ? extension : "");
    // Without a path argument, PATH is searched, and without PATH a fixed list.
    std::string dirs = path ? path : (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    auto isProgram = [](const std::string& p) {
        struct stat st {};
        return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
    };
    std::string found;
    // A name containing a slash is checked as given, relative to the working folder, with no
    // search.
    if (name.find('/') != std::string::npos) {
        if (isProgram(name))
            found = name;
    } else {
        std::size_t start = 0;
        // Empty entries stand for the current folder: "/a::/b" tries /a, then ., then /b, stopping
        // at the first executable regular file.
        while (found.empty() && start <= dirs.size()) {
            std::size_t end = dirs.find(':', start);
            std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
            if (isProgram(candidate))
                found = candidate;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    if (found.empty())
        return 0;
    // When the buffer is too small, the buffer is left untouched and the needed size is returned
    // with the terminator. On success the length is returned without it: "/usr/bin/tool" with size
    // 13 returns 14, with size 14 it is copied and returns 13.
    if (buffer == nullptr || found.size() + 1 > size)
        return static_cast<DWORD>(found.size() + 1);
    std::memcpy(buffer, found.c_str(), found.size() + 1);
    if (filePart)
        *filePart = buffer + found.rfind('/') + 1;
    return static_cast<DWORD>(found.size());
}

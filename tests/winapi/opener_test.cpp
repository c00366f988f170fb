// An address handed to the desktop's opener: the launch returns at once, before the opener has
// ended, so no loop runs inside it that could let input in. The opener's process, handed back on
// request, tells its verdict: its exit status, or STILL_ACTIVE while it runs. A missing opener
// fails at once.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>
#include <QTimer>

#include "platform/winapi/desktop.h"
#include "platform/winapi/winapi.h"
#include "tests/support/message_sink.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kAddress = "http://www.ostrelin.example/miravell/";

TEST(Opener, TheOpenersProcessTellsItsVerdict) {
    const fs::path dir = fs::temp_directory_path() / ("miravell-opener-verdict-" + std::to_string(getpid()));
    struct Case {
        const char* name;
        const char* script;  // nullptr: no opener on the PATH at all
        std::optional<DWORD> exitCode;  // nullopt: still running when looked at
    };
    const Case cases[] = {
        {"exits 0", "exit 0", 0},
        {"exits 3", "echo 'no method available' >&2; exit 3", 3},
        {"fails after a while", "/bin/sleep 1; exit 4", 4},
        {"missing", nullptr, std::nullopt},
        {"still running", "/bin/sleep 6; exit 5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path seen = dir / "seen";
        if (c.script != nullptr) {
            std::ofstream(dir / "xdg-open") << "#!/bin/sh\necho \"$1\" > '" << seen.string() << "'\n" << c.script << "\n";
            fs::permissions(dir / "xdg-open", fs::perms::owner_all);
        }
        ScopedEnv env{{"PATH", dir.string()}};
        SHELLEXECUTEINFOA sei;
        sei.fMask = SEE_MASK_NOCLOSEPROCESS;
        sei.lpVerb = "open";
        sei.lpFile = kAddress;
        sei.nShow = SW_SHOWNORMAL;
        const BOOL started = ShellExecuteExA(&sei);
        EXPECT_EQ(c.script != nullptr, started == TRUE);
        EXPECT_EQ(c.script != nullptr, sei.hInstApp > 32) << sei.hInstApp;
        if (c.script == nullptr) {
            EXPECT_EQ(nullptr, sei.hProcess);
            continue;
        }
        ASSERT_NE(nullptr, sei.hProcess);
        DWORD code = 0;
        if (std::string(c.name) != "exits 0" && std::string(c.name) != "exits 3") {
            ASSERT_TRUE(GetExitCodeProcess(sei.hProcess, &code));
            EXPECT_EQ(STILL_ACTIVE, code) << "the launch returned before the opener ended";
        }
        if (c.exitCode) {
            EXPECT_TRUE(PumpUntil([&] { return GetExitCodeProcess(sei.hProcess, &code) && code != STILL_ACTIVE; }, 20s));
            EXPECT_EQ(*c.exitCode, code);
            std::ifstream in(seen);
            std::string line;
            std::getline(in, line);
            EXPECT_EQ(kAddress, line) << "the opener was given the address";
        }
        EXPECT_TRUE(CloseHandle(sei.hProcess)) << "let go, still running or not";
    }
    fs::remove_all(dir);
}

// Help > Contents does not look at the verdict: the launch starts the opener and returns while
// it still runs, whatever it will say.
TEST(Opener, AnAddressWithoutAProcessWantedReturnsAtOnce) {
    const fs::path dir = fs::temp_directory_path() / ("miravell-opener-plain-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\n/bin/sleep 5\ntouch '" << (dir / "ended").string() << "'\nexit 3\n";
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    ScopedEnv env{{"PATH", dir.string()}};
    EXPECT_GT(ShellExecuteA(nullptr, "open", kAddress, nullptr, nullptr, SW_SHOWMAXIMIZED), 32);
    EXPECT_FALSE(fs::exists(dir / "ended")) << "returned before the opener ended";
    fs::remove_all(dir);
}

// The file dialog on the screen, or nullptr while none is.
QFileDialog* ShownFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible())
            return d;
    return nullptr;
}

// The real file dialog keeps nothing between runs: browsed with an empty name and left with
// Escape, or with a name chosen, it leaves the user's config folder as empty as it found it (Qt's
// own dialog would write its history and view to QtProject.conf there).
TEST(FileDialog, ABrowseLeavesTheConfigFolderEmpty) {
    const fs::path dir = fs::temp_directory_path() / ("miravell-browse-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    ScopedEnv env{{"XDG_CONFIG_HOME", (dir / "config").string()}, {"HOME", dir.string()}};
    for (bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "a name chosen" : "Escape");
        bool shown = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QFileDialog* dialog = ShownFileDialog();
            if (dialog == nullptr)
                return;
            // Tried again at each tick until the dialog is gone: it may not take the first.
            shown = true;
            if (choose)
                dialog->selectFile(QString::fromStdString((dir / "take.wav").string()));
            static_cast<QDialog*>(dialog)->done(choose ? QDialog::Accepted : QDialog::Rejected);
        });
        closer.start(10);
        FileDialogRequest request;
        request.save = true;
        request.title = "Save As";
        request.initialDirectory = dir.string();
        request.filters = {{"Wave Files", "*.WAV"}};
        std::string path;
        const bool chosen = CurrentDesktop().ChooseFile(nullptr, request, &path);
        closer.stop();
        EXPECT_TRUE(shown) << "the dialog never showed";
        EXPECT_EQ(choose, chosen);
        std::vector<std::string> kept;
        for (const auto& e : fs::recursive_directory_iterator(dir / "config"))
            kept.push_back(e.path().string());
        EXPECT_EQ(std::vector<std::string>{}, kept);
    }
    fs::remove_all(dir);
}

// At its first size the dialog's detail view shows every heading and every cell of a folder and
// a file whole: no "Last modifica", no date cut in two, no column pushed out of sight.
TEST(FileDialog, OpensWideEnoughForItsColumns) {
    const fs::path dir = fs::temp_directory_path() / ("miravell-wide-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "takes");
    std::ofstream(dir / "take.wav") << std::string(50000, 'x');
    bool looked = false;
    QTimer looker;
    QObject::connect(&looker, &QTimer::timeout, [&] {
        QFileDialog* dialog = ShownFileDialog();
        if (dialog == nullptr)
            return;
        auto* view = dialog->findChild<QTreeView*>("treeView");
        auto* model = dialog->findChild<QFileSystemModel*>();
        if (view == nullptr || model == nullptr) {
            ADD_FAILURE() << "no detail view in the dialog";
            looked = true;
            static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
            return;
        }
        const QModelIndex root = model->index(QString::fromStdString(dir.string()));
        if (model->rowCount(root) < 2 || model->index(0, 3, root).data().toString().isEmpty())
            return;  // the folder is still being read: look again at the next tick
        looked = true;
        QHeaderView* header = view->header();
        const QFontMetrics metrics(view->font());
        int total = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int width = header->sectionSize(column);
            total += width;
            const QString heading = model->headerData(column, Qt::Horizontal).toString();
            EXPECT_GE(width, metrics.horizontalAdvance(heading)) << "heading cut: " << heading.toStdString();
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QString cell = model->index(row, column, root).data().toString();
                // The name column also draws an icon before the text.
                const int inset = column == 0 ? view->iconSize().width() + 8 : 0;
                EXPECT_GE(width, metrics.horizontalAdvance(cell) + inset) << "cell cut: " << cell.toStdString();
            }
        }
        EXPECT_LE(total, view->viewport()->width()) << "the columns run past the view";
        static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
    });
    looker.start(20);
    FileDialogRequest request;
    request.save = true;
    request.title = "Save As";
    request.initialDirectory = dir.string();
    request.filters = {{"Wave Files", "*.WAV"}};
    std::string path;
    CurrentDesktop().ChooseFile(nullptr, request, &path);
    looker.stop();
    EXPECT_TRUE(looked) << "the dialog never showed its folder";
    fs::remove_all(dir);
}

}  // namespace

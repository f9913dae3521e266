/*
 * Exercises the settings store against a real file in a temporary folder, at two levels: the
 * platform::settings_ calls by themselves, and load_settings and save_settings, which carry values
 * between the store and globals such as zoom and key_a. SetUp has to name the file before either
 * level is used. The helpers go round the store to plant text or to inspect contents, inode and
 * permissions. The globals outlive a test, so tests that change them put values back at their end.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "host/input.h"
#include "debugger/message_log.h"
#include "host/main_window.h"
#include "host/settings.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"

namespace {

// Every test gets its own folder, removed with the fixture. SetUp names a path whose Varnel
// subfolder does not exist yet, so a first save has to create it.
class QtSettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        path_ = folder_.filePath("Varnel/Varnel.conf");
        qtplatform::set_settings_file(path_);
    }
    // Plants exact text without the store's writer, for values it would not produce itself. The
    // file is closed when f goes out of scope, before the store reads it.
    void write_file(const QString& text) const
    {
        QDir().mkpath(QFileInfo(path_).path());
        QFile f(path_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    QString read_file() const
    {
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Tells a replaced file from one rewritten in place, which keeps its inode. Zero means that
    // stat failed.
    ino_t inode() const
    {
        struct stat s {};
        return stat(path_.toLocal8Bit().constData(), &s) == 0 ? s.st_ino : 0;
    }

    QTemporaryDir folder_;
    QString path_;
};

TEST_F(QtSettingsStore, NumbersAndTextRoundTripUnderTheirNames)
{
    ASSERT_TRUE(platform::settings_begin_write());
    platform::settings_write_number("zoom", 3);
    // This is 4294967291, the 32-bit pattern of -5; it must come back positive, so the value may
    // not pass through a signed 32-bit type.
    platform::settings_write_number("mainview_x", 0xFFFFFFFB);
    platform::settings_write_text("dir", ".\\ROMS\\");
    ASSERT_TRUE(platform::settings_commit());
    int64_t v = 0;
    ASSERT_TRUE(platform::settings_read_number("zoom", v));
    EXPECT_EQ(v, 3);
    ASSERT_TRUE(platform::settings_read_number("mainview_x", v));
    EXPECT_EQ(v, 0xFFFFFFFB);
    std::string text;
    ASSERT_TRUE(platform::settings_read_text("dir", text));
    EXPECT_EQ(text, ".\\ROMS\\");
    EXPECT_FALSE(platform::settings_read_number("key_a", v));
    const QString file = read_file();
    EXPECT_TRUE(file.contains("zoom=3")) << file.toStdString();
    EXPECT_TRUE(file.contains("dir=")) << file.toStdString();
}

TEST_F(QtSettingsStore, NumbersReadAsWrittenWhateverTheirSize)
{
    struct Case {
        const char* line;
        bool readable;
        int64_t value;
    };
    // Numbers outside 64 bits saturate at the nearer limit, whereas text that is not wholly a
    // decimal number is refused. 4294967297 is 2^32 + 1 and would read as 1 if cut to 32 bits.
    const Case cases[] = {
        {"7", true, 7},
        {"-3", true, -3},
        {"+12", true, 12},
        {"4294967297", true, 4294967297},
        {"-4294967396", true, -4294967396},
        {"9223372036854775807", true, INT64_MAX},
        {"99999999999999999999999", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"-99999999999999999999999", true, INT64_MIN},
        {"lots", false, 0},
        {"0x10", false, 0},
        {"12abc", false, 0},
        {"-", false, 0},
        {"\"\"", false, 0},
        {"1,2", false, 0},
    };
    QDir().mkpath(QFileInfo(path_).path());
    for (const Case& c : cases) {
        write_file(QString("[General]\nzoom=") + c.line + "\n");
        int64_t v = 0;
        EXPECT_EQ(platform::settings_read_number("zoom", v), c.readable) << c.line;
        if (c.readable) {
            EXPECT_EQ(v, c.value) << c.line;
        }
    }
}

TEST_F(QtSettingsStore, NumbersBeyond32BitsClampByEachSettingsRule)
{
    int width = 0, height = 0;
    platform::screen_size(width, height);
    // Cut to 32 bits, several of these would look valid: zoom would be 1, mainview_x 100 and
    // filter_dma 0. The expected 4, width - 20 and 1 show that the range rules see the full
    // number.
    write_file("[General]\nzoom=4294967297\nmainview_x=4294967396\nmainview_y=-4294967396\n"
               "key_a=99999999999999999999999\nbutton_b=-5000000000\nfilter_dma=4294967296\nkey_b=lots\n");
    load_settings();
    EXPECT_EQ(zoom, 4);
    EXPECT_EQ(mainview_x, width - 20);
    EXPECT_EQ(mainview_y, 0);
    EXPECT_EQ(key_a, 255);
    EXPECT_EQ(button_b, 31);
    EXPECT_EQ(filter_dma, 1);
    EXPECT_EQ(key_b, 45) << "unreadable: the default";
    QFile::remove(path_);
    load_settings();
    filter_dma = 0;
}

TEST_F(QtSettingsStore, ASaveReplacesTheFileAsAWhole)
{
    load_settings();
    save_settings();
    // The replacement is made while the old file still exists, so the two cannot share an inode
    // number and the later comparison is reliable.
    const ino_t first = inode();
    ASSERT_NE(first, 0u);
    const QString before = read_file();
    EXPECT_TRUE(before.contains("throttle=1"));
    zoom = 2;
    save_settings();
    // Written beside the old file and renamed over it: a new file, never a
    // rewrite in place that an interruption could leave half done.
    EXPECT_NE(inode(), first);
    EXPECT_TRUE(read_file().contains("zoom=2"));
    const QStringList left = QDir(QFileInfo(path_).path()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"Varnel.conf"});
    zoom = 1;
}

TEST_F(QtSettingsStore, ASaveInterruptedAtAnyByteLeavesThePreviousSettingsReadable)
{
    load_settings();
    zoom = 3;
    key_a = 30;
    save_settings();
    const QString previous = read_file();
    ASSERT_FALSE(previous.isEmpty());

    // Every save below is cut short: the file-size limit stops the write of the
    // new file after `limit` bytes, as a full disk or a crash would. Afterwards
    // the store holds the previous settings, byte for byte, or (when only the
    // last line feed was lost) every new value; never a mixture or defaults.
    const qsizetype full_size = previous.toUtf8().size();
    // By default SIGXFSZ kills the process; ignored, it lets the write past the limit fail with an
    // error that the save can handle.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    int cut_saves_kept_old = 0;
    for (rlim_t limit = 0; limit < rlim_t(full_size); ++limit) {
        // Set anew each round, because the load at the end of the previous one may have brought
        // back 3 and 30. The new values have as many digits as the old, so the new file is as long
        // and every limit falls short of it.
        zoom = 2;
        key_a = 31;
        rlimit cut = saved_limit;
        // Only the soft limit drops; with the hard limit untouched, an ordinary process may raise
        // it again.
        cut.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
        save_settings();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved_limit), 0);
        const QStringList left = QDir(QFileInfo(path_).path()).entryList(QDir::Files);
        ASSERT_EQ(left, QStringList{"Varnel.conf"}) << "no half-written file is left behind";
        load_settings();
        if (zoom == 3 && key_a == 30) {
            ASSERT_EQ(read_file().toStdString(), previous.toStdString()) << "save cut after " << limit << " bytes";
            ++cut_saves_kept_old;
            continue;
        }
        ASSERT_TRUE(zoom == 2 && key_a == 31) << "save cut after " << limit << " bytes";
        // A complete new file: put the previous one back for the next cut.
        QFile f(path_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(previous.toUtf8());
    }
    std::signal(SIGXFSZ, old_handler);
    // At most two cuts may end with the new values: for a 300-byte file, at least 298 must keep
    // the old ones.
    EXPECT_GE(cut_saves_kept_old, int(full_size) - 2);

    // Without the limit the same save goes through.
    zoom = 2;
    save_settings();
    load_settings();
    EXPECT_EQ(zoom, 2);
    zoom = 1;
    key_a = 44;
}

// The mask keeps the permission, set-id and sticky bits and drops the file type; 0 also stands for
// a failed stat.
mode_t mode_of(const QString& path)
{
    struct stat s {};
    return stat(path.toLocal8Bit().constData(), &s) == 0 ? s.st_mode & 07777 : 0;
}

TEST_F(QtSettingsStore, ASaveKeepsTheFilesPermissions)
{
    load_settings();
    save_settings();
    for (mode_t mode : {0600, 0640, 0604}) {
        ASSERT_EQ(chmod(path_.toLocal8Bit().constData(), mode), 0);
        // Steps through 1 to 4 and wraps (4 % 4 + 1 = 1), so each save has a changed value to
        // write.
        zoom = zoom % 4 + 1;
        save_settings();
        EXPECT_EQ(mode_of(path_), mode);
        EXPECT_TRUE(read_file().contains(QString("zoom=%1").arg(zoom)));
    }
    zoom = 1;
}

TEST_F(QtSettingsStore, ASaveThroughASymbolicLinkReplacesTheFileItLeadsTo)
{
    // Varnel/Varnel.conf -> ../dotfiles/link.conf -> varnel.conf, both relative.
    const QString dotfiles = folder_.filePath("dotfiles");
    const QString real = dotfiles + "/varnel.conf";
    ASSERT_TRUE(QDir().mkpath(dotfiles));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path_).path()));
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory.
    ASSERT_EQ(symlink("varnel.conf", (dotfiles + "/link.conf").toLocal8Bit().constData()), 0);
    ASSERT_EQ(symlink("../dotfiles/link.conf", path_.toLocal8Bit().constData()), 0);

    // The first save makes the file at the end of the chain; later ones replace it.
    load_settings();
    for (int z : {2, 3}) {
        zoom = z;
        save_settings();
        EXPECT_TRUE(QFileInfo(path_).isSymLink());
        // symLinkTarget follows a single step, so this shows that the first link still leads to
        // the second and not straight to the file.
        EXPECT_EQ(QFileInfo(path_).symLinkTarget(), QFileInfo(dotfiles + "/link.conf").absoluteFilePath());
        EXPECT_TRUE(QFileInfo(dotfiles + "/link.conf").isSymLink());
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QString("zoom=%1").arg(z)));
        EXPECT_EQ(QDir(dotfiles).entryList(QDir::Files | QDir::System), (QStringList{"link.conf", "varnel.conf"}));
        EXPECT_EQ(QDir(QFileInfo(path_).path()).entryList(QDir::Files | QDir::System), QStringList{"Varnel.conf"});
    }
    load_settings();
    EXPECT_EQ(zoom, 3);
    zoom = 1;
}

TEST_F(QtSettingsStore, AReadOnlyFileIsLeftAloneAndTheRefusalSaysWhy)
{
    load_settings();
    zoom = 2;
    save_settings();
    // Renaming over a read-only file needs write access to the folder alone, so the refusal has to
    // come from the store's own check.
    ASSERT_EQ(chmod(path_.toLocal8Bit().constData(), 0444), 0);
    const QString before = read_file();
    const ino_t first = inode();
    EXPECT_EQ(platform::settings_write_problem(), "\"" + path_.toStdString() + "\" is read-only");
    zoom = 3;
    testing::internal::CaptureStderr();
    save_settings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "varnel: the settings were not saved: \"" + path_.toStdString() + "\" is read-only.\n");
    EXPECT_EQ(read_file(), before);
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(mode_of(path_), mode_t(0444));
    EXPECT_EQ(QDir(QFileInfo(path_).path()).entryList(QDir::Files), QStringList{"Varnel.conf"});
    // Writable again: saved again.
    ASSERT_EQ(chmod(path_.toLocal8Bit().constData(), 0644), 0);
    save_settings();
    EXPECT_TRUE(read_file().contains("zoom=3"));
    EXPECT_EQ(platform::settings_write_problem(), "");
    zoom = 1;
}

TEST_F(QtSettingsStore, AStoreThatCannotBeCreatedWritesNothing)
{
    // The folder's place is taken by a file.
    QFile blocker(folder_.filePath("Varnel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The failure may show at the beginning or at the commit; either is accepted, as long as no
    // file appears.
    if (platform::settings_begin_write()) {
        platform::settings_write_number("zoom", 2);
        EXPECT_FALSE(platform::settings_commit());
    }
    EXPECT_FALSE(QFile::exists(path_));
}

} // namespace

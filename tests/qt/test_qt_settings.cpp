#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "host/input.h"
#include "host/main_window.h"
#include "host/settings.h"
#include "platform/qt/qt_platform.h"

namespace {

class QtSettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        path_ = folder_.filePath("Varnel/Varnel.conf");
        qtplatform::set_settings_file(path_);
    }
    QString read_file() const
    {
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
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
    platform::settings_write_number("mainview_x", 0xFFFFFFFB);
    platform::settings_write_text("dir", ".\\ROMS\\");
    ASSERT_TRUE(platform::settings_commit());
    uint32_t v = 0;
    ASSERT_TRUE(platform::settings_read_number("zoom", v));
    EXPECT_EQ(v, 3u);
    ASSERT_TRUE(platform::settings_read_number("mainview_x", v));
    EXPECT_EQ(v, 0xFFFFFFFBu);
    std::string text;
    ASSERT_TRUE(platform::settings_read_text("dir", text));
    EXPECT_EQ(text, ".\\ROMS\\");
    EXPECT_FALSE(platform::settings_read_number("key_a", v));
    const QString file = read_file();
    EXPECT_TRUE(file.contains("zoom=3")) << file.toStdString();
    EXPECT_TRUE(file.contains("dir=")) << file.toStdString();
}

TEST_F(QtSettingsStore, UnreadableNumbersTakeTheirDefaults)
{
    QDir().mkpath(QFileInfo(path_).path());
    QFile f(path_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\nzoom=lots\nkey_a=-3\nbutton_b=40\n");
    f.close();
    uint32_t v = 0;
    EXPECT_FALSE(platform::settings_read_number("zoom", v));
    ASSERT_TRUE(platform::settings_read_number("key_a", v));
    EXPECT_EQ(v, 0xFFFFFFFDu);
    load_settings();
    EXPECT_EQ(zoom, 1);
}

TEST_F(QtSettingsStore, ASaveReplacesTheFileAsAWhole)
{
    load_settings();
    save_settings();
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
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    int cut_saves_kept_old = 0;
    for (rlim_t limit = 0; limit < rlim_t(full_size); ++limit) {
        zoom = 2;
        key_a = 31;
        rlimit cut = saved_limit;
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
    EXPECT_GE(cut_saves_kept_old, int(full_size) - 2);

    // Without the limit the same save goes through.
    zoom = 2;
    save_settings();
    load_settings();
    EXPECT_EQ(zoom, 2);
    zoom = 1;
    key_a = 44;
}

TEST_F(QtSettingsStore, AStoreThatCannotBeCreatedWritesNothing)
{
    // The folder's place is taken by a file.
    QFile blocker(folder_.filePath("Varnel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    if (platform::settings_begin_write()) {
        platform::settings_write_number("zoom", 2);
        EXPECT_FALSE(platform::settings_commit());
    }
    EXPECT_FALSE(QFile::exists(path_));
}

} // namespace

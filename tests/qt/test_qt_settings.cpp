#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

// Qt backend: the settings store in QSettings. On Linux an INI file in the
// user's config folder; on Windows the registry key Software\Varnel. Saving
// replaces the file as a whole: the values go into a new file beside it, which
// is read back and checked before it is renamed over the old one, so a save
// cut short at any byte (a full disk, a crash) leaves the previous settings.
// QSettings' own atomic sync is not enough: it commits a file whose write was
// cut short after the first few dozen bytes.
#include <cstdio>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>

#include "platform/qt/qt_platform.h"

namespace {

QString chosen_file;
std::unique_ptr<QSettings> writer;
QString writer_file;                 // the new file being written (empty: writing the store itself)
QMap<QString, QVariant> written;     // what the new file must hold
int new_file_serial = 0;             // each new file has its own name, so no cached copy is read back

std::unique_ptr<QSettings> open_store()
{
#ifdef Q_OS_WIN
    if (chosen_file.isEmpty())
        return std::make_unique<QSettings>("HKEY_CURRENT_USER\\Software\\Varnel", QSettings::NativeFormat);
#endif
    return std::make_unique<QSettings>(qtplatform::settings_file(), QSettings::IniFormat);
}

} // namespace

namespace qtplatform {

void set_settings_file(const QString& path) { chosen_file = path; }

QString settings_file()
{
    if (!chosen_file.isEmpty()) return chosen_file;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("Varnel/Varnel.conf");
}

} // namespace qtplatform

namespace platform {

std::string data_folder() { return QFileInfo(qtplatform::settings_file()).absolutePath().toStdString(); }

bool settings_read_number(const char* name, uint32_t& value)
{
    const QVariant stored = open_store()->value(name);
    if (!stored.isValid()) return false;
    bool ok = false;
    const qlonglong number = stored.toLongLong(&ok);
    if (ok) {
        value = uint32_t(number);
        return true;
    }
    const qulonglong unsigned_number = stored.toULongLong(&ok);
    if (!ok) return false;
    value = uint32_t(unsigned_number);
    return true;
}

bool settings_read_text(const char* name, std::string& value)
{
    const QVariant stored = open_store()->value(name);
    if (!stored.isValid() || !stored.canConvert<QString>()) return false;
    value = stored.toString().toStdString();
    return true;
}

bool settings_begin_write()
{
    written.clear();
    writer_file.clear();
#ifdef Q_OS_WIN
    if (chosen_file.isEmpty()) {
        writer = open_store();
        if (!writer->isWritable()) {
            writer.reset();
            return false;
        }
        return true;
    }
#endif
    const QString target = qtplatform::settings_file();
    if (!QDir().mkpath(QFileInfo(target).path())) return false;
    writer_file = target + ".new" + QString::number(++new_file_serial);
    QFile::remove(writer_file);
    writer = std::make_unique<QSettings>(writer_file, QSettings::IniFormat);
    if (!writer->isWritable()) {
        writer.reset();
        QFile::remove(writer_file);
        writer_file.clear();
        return false;
    }
    return true;
}

void settings_write_number(const char* name, uint32_t value)
{
    if (!writer) return;
    writer->setValue(name, quint32(value));
    written[name] = quint32(value);
}

void settings_write_text(const char* name, const std::string& value)
{
    if (!writer) return;
    writer->setValue(name, QString::fromStdString(value));
    written[name] = QString::fromStdString(value);
}

bool settings_commit()
{
    if (!writer) return false;
    writer->sync();
    bool ok = writer->status() == QSettings::NoError;
    writer.reset();
    if (writer_file.isEmpty()) return ok;
    // Read the new file back from disk and compare every value. QSettings keeps
    // what it wrote in a cache keyed by the file's name, so the file is first
    // renamed to a name that was never opened, which makes the check read the disk.
    const QString target = qtplatform::settings_file();
    const QString check_file = target + ".check" + QString::number(new_file_serial);
    auto rename_file = [](const QString& from, const QString& to) {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    if (ok) ok = rename_file(writer_file, check_file);
    if (ok) {
        const QSettings check(check_file, QSettings::IniFormat);
        ok = check.status() == QSettings::NoError && check.allKeys().size() == written.size();
        for (auto it = written.cbegin(); ok && it != written.cend(); ++it)
            ok = check.value(it.key()).toString() == it.value().toString();
    }
    // rename() replaces the old file in one step.
    if (ok) ok = rename_file(check_file, target);
    if (!ok) {
        QFile::remove(writer_file);
        QFile::remove(check_file);
    }
    writer_file.clear();
    return ok;
}

} // namespace platform

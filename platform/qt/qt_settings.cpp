// Qt backend: the settings store in QSettings. On Linux an INI file in the
// user's config folder; on Windows the registry key Software\Varnel. Saving
// replaces the file as a whole (written beside it, then renamed over it), so an
// interrupted save leaves the previous settings intact.
#include <memory>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "platform/qt/qt_platform.h"

namespace {

QString chosen_file;
std::unique_ptr<QSettings> writer;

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
    writer = open_store();
    // Never fall back to rewriting the file in place.
    writer->setAtomicSyncRequired(true);
    if (!writer->isWritable()) {
        writer.reset();
        return false;
    }
    return true;
}

void settings_write_number(const char* name, uint32_t value)
{
    if (writer) writer->setValue(name, quint32(value));
}

void settings_write_text(const char* name, const std::string& value)
{
    if (writer) writer->setValue(name, QString::fromStdString(value));
}

bool settings_commit()
{
    if (!writer) return false;
    writer->sync();
    const bool ok = writer->status() == QSettings::NoError;
    writer.reset();
    return ok;
}

} // namespace platform

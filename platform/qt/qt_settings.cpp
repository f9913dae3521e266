// Qt backend: the settings store in QSettings. On Linux an INI file in the
// user's config folder; on Windows the registry key Software\Varnel. Saving
// replaces the file as a whole: the values go into a new file beside it, which
// is read back and checked before it is renamed over the old one, so a save
// cut short at any byte (a full disk, a crash) leaves the previous settings.
// QSettings' own atomic sync is not enough: it commits a file whose write was
// cut short after the first few dozen bytes.
//
// The file stays the user's: the new file gets the old one's permissions before
// anything is written into it (a private file never becomes readable by
// others), a settings file that is a symbolic link (into a dotfiles folder, say)
// is saved through to the file it leads to, with the new file written in that
// file's folder so the rename stays on its file system, and a read-only file is
// not replaced at all.
#include <cstdint>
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
QString write_target;                // the file the new one replaces: the settings file, links followed
QString last_problem;                // why the last save failed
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

// The file a save must replace: the settings file itself, or the file its chain
// of symbolic links ends at (which need not exist yet).
QString final_target(const QString& path)
{
    QString p = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(p);
        if (!info.isSymLink()) return p;
        const QString next = info.symLinkTarget();
        if (next.isEmpty()) return p;
        p = next;
    }
    return p; // a loop of links: the save then fails at the rename
}

// Without any write permission bit the file is read-only to its owner's mind
// even where the process could still write it (root can).
bool is_read_only(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) return false;
    // WriteUser is what the process may do, so it is left out of the bits.
    const QFileDevice::Permissions any_write = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(info.permissions() & any_write) || !info.isWritable();
}

QString quoted(const QString& path) { return "\"" + QDir::toNativeSeparators(path) + "\""; }

// The single-value check of a number's text: optional sign, decimal digits,
// spaces around. Too many digits for 64 bits give the nearest 64-bit value.
bool parse_decimal(QString text, int64_t& value)
{
    text = text.trimmed();
    bool negative = false;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    uint64_t magnitude = 0;
    bool saturated = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < '0' || c > '9') return false;
        const unsigned digit = unsigned(c.unicode() - '0');
        if (magnitude > (UINT64_MAX - digit) / 10) saturated = true;
        else magnitude = magnitude * 10 + digit;
    }
    const uint64_t most = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    if (saturated || magnitude > most) magnitude = most;
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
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

bool settings_read_number(const char* name, int64_t& value)
{
    const QVariant stored = open_store()->value(name);
    if (!stored.isValid()) return false;
    // A settings file gives text; the registry typed numbers.
    if (stored.typeId() == QMetaType::QString) return parse_decimal(stored.toString(), value);
    bool ok = false;
    const qlonglong number = stored.toLongLong(&ok);
    if (!ok) return false;
    value = number;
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
    last_problem.clear();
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
    write_target = final_target(qtplatform::settings_file());
    if (is_read_only(write_target)) {
        last_problem = quoted(write_target) + " is read-only";
        return false;
    }
    if (!QDir().mkpath(QFileInfo(write_target).path())) {
        last_problem = "the folder " + quoted(QFileInfo(write_target).path()) + " cannot be made";
        return false;
    }
    writer_file = write_target + ".new" + QString::number(++new_file_serial);
    QFile::remove(writer_file);
    // Made empty with the old file's permissions first: QSettings writes through
    // a file that takes them from the file it replaces.
    QFile fresh(writer_file);
    bool ok = fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    fresh.close();
    if (ok && QFileInfo::exists(write_target)) ok = fresh.setPermissions(QFile::permissions(write_target));
    if (ok) {
        writer = std::make_unique<QSettings>(writer_file, QSettings::IniFormat);
        ok = writer->isWritable();
    }
    if (!ok) {
        writer.reset();
        QFile::remove(writer_file);
        writer_file.clear();
        last_problem = "no new file can be written beside " + quoted(write_target);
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
    if (writer_file.isEmpty()) {
        if (!ok) last_problem = "the registry key could not be written";
        return ok;
    }
    // Read the new file back from disk and compare every value. QSettings keeps
    // what it wrote in a cache keyed by the file's name, so the file is first
    // renamed to a name that was never opened, which makes the check read the disk.
    const QString target = write_target;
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
        last_problem = quoted(target) + " could not be written";
    }
    writer_file.clear();
    return ok;
}

std::string settings_write_problem()
{
#ifdef Q_OS_WIN
    if (chosen_file.isEmpty()) return last_problem.toStdString();
#endif
    const QString target = final_target(qtplatform::settings_file());
    if (is_read_only(target)) return (quoted(target) + " is read-only").toStdString();
    return last_problem.toStdString();
}

} // namespace platform

/*
 * Decides which paths count as item files and moves whole files between disk and memory. Failures
 * come back as values built from the file's name without its directory. Reading checks the size
 * before opening and again on the bytes received; writing replaces the target only after every
 * byte was accepted.
 */
#include "items/item_files.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QUrl>

#include "system_error.h"

namespace pricelist::ui {
namespace {

Error fileError(const char* action, const QString& path, const QString& reason)
{
    // Qualified because this helper hides the outer function of the same name.
    return pricelist::fileError(action, QFileInfo(path).fileName().toStdString(), reason.toStdString());
}

QString tooLarge()
{
    return QStringLiteral("larger than %1 MB").arg(maxItemFileBytes / (1024 * 1024));
}

}  // namespace

bool isItemFileName(const QString& path)
{
    // Only the part after the last dot counts: "list.csv.bak" gives "bak" and is refused.
    const QString suffix = QFileInfo(path).suffix();
    for (const char* known : {"csv", "tsv", "txt"}) {
        if (suffix.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString droppedItemFile(const QMimeData* data)
{
    if (!data || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && isItemFileName(url.toLocalFile())) {
            return url.toLocalFile();
        }
    }
    return {};
}

Result<QByteArray> readItemFile(const QString& path)
{
    const QFileInfo info(path);
    // A missing path passes here, so that open() below fails and supplies the reason.
    if (info.exists() && !info.isFile()) {
        return fileError("open", path, QStringLiteral("not a file"));
    }
    if (info.size() > maxItemFileBytes) {
        return fileError("open", path, tooLarge());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fileError("open", path, file.errorString());
    }
    // At most one byte past the limit, in case the file grew since it was measured.
    QByteArray bytes = file.read(maxItemFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return fileError("read", path, file.errorString());
    }
    if (bytes.size() > maxItemFileBytes) {
        return fileError("read", path, tooLarge());
    }
    return bytes;
}

Status writeItemFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fileError("write", path, file.errorString());
    }
    // Returning before commit() succeeds lets the destructor discard the temporary file.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        return fileError("write", path, file.errorString());
    }
    return Status::success();
}

}  // namespace pricelist::ui

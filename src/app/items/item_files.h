#pragma once

#include <QByteArray>
#include <QString>

#include "status.h"
#include "transfer/item_table_reader.h"

class QMimeData;

namespace pricelist::ui {

// The first local item file among the dragged or dropped `data`, or an
// empty text when there is none.
QString droppedItemFile(const QMimeData* data);

// Item files larger than the reader takes are refused before they are read.
inline constexpr qint64 maxItemFileBytes = static_cast<qint64>(maxTableBytes);

// Whether `path` names a file the importer reads: .csv, .tsv or .txt in any case.
bool isItemFileName(const QString& path);

// The bytes of the item file at `path`. Only a regular file is opened, so
// that a pipe or a device cannot hold the program up, and only one of at
// most maxItemFileBytes.
Result<QByteArray> readItemFile(const QString& path);

// Writes `bytes` to `path` through a temporary file that then replaces it,
// so that a failed write leaves any earlier file as it was.
Status writeItemFile(const QString& path, const QByteArray& bytes);

}  // namespace pricelist::ui

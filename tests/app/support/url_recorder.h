#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace pricelist::testing {

// Stands in for the system's handler of a scheme (the web browser, the PDF
// viewer): install it with QDesktopServices::setUrlHandler(scheme, &recorder,
// "open") and read what the program asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace pricelist::testing

#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace bw::test {

// Receives the addresses the desktop would open (a handler given to
// QDesktopServices::setUrlHandler).
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace bw::test

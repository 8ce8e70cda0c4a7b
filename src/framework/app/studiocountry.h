#pragma once

#include <QObject>
#include <QString>

namespace bw {

// The studio's country gccountry as it changes during a run: the studio
// information screen chooses it, and open screens that type through the
// studio's formats (new clients, the contacts log's phone) follow it.
class StudioCountry : public QObject {
    Q_OBJECT
public:
    static StudioCountry &instance();

    // Sets gccountry; tells the open screens when it changed.
    static void choose(const QString &code);

signals:
    void changed(const QString &code);

private:
    StudioCountry() = default;
};

} // namespace bw

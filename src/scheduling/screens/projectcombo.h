#pragma once

#include "framework/base/cbobw.h"

#include <functional>

namespace bw {

// The project combo of a session: the projects of the session's client;
// its manage menu needs a client and opens that client's projects.
class ProjectCombo : public cbobw {
    Q_OBJECT
public:
    explicit ProjectCombo(QWidget *parent = nullptr);
    // `client` gives the session's client key, 0 for none; `reload` runs
    // after the projects screen has closed.
    void setclient(std::function<qint64()> client) { m_client = std::move(client); }
    void setreload(std::function<void()> reload) { m_reload = std::move(reload); }
    void showmenu() override;

private:
    std::function<qint64()> m_client;
    std::function<void()> m_reload;
};

} // namespace bw

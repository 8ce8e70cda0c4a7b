#pragma once

#include "clientset.h"

#include "framework/base/frmbw.h"

#include <QVariantMap>

#include <memory>

class QLineEdit;

namespace bw {

class ClientDetailsPage;
class ClientInfoPage;
class ClientLinksPage;
class ClientListPage;
class ClientProjectsPage;
class ClientSessionsPage;
class pgfbw;

namespace Ui {
class frmclients;
}

// The clients screen: the list of clients, one client's details and
// additional information, and the client's links, sessions and projects.
// Opened from the toolbar on the list, by another screen on one client
// (piArtist) or to add one (plAddArtist, handing the new key back in
// piArtist; oContact pre-fills it), as a dialog with plModal.
class frmclients : public frmbw {
    Q_OBJECT
public:
    explicit frmclients(QWidget *parent = nullptr);
    ~frmclients() override;

    bool loaded() const { return m_loaded; }
    ClientSet &clientset() { return m_set; }
    pgfbw *pages() const;
    QLineEdit *findbox() const;
    ClientListPage *listpage() const;
    ClientDetailsPage *detailspage() const;
    ClientInfoPage *infopage() const;
    ClientLinksPage *linkspage() const;
    ClientSessionsPage *sessionspage() const;
    ClientProjectsPage *projectspage() const;

    bool addmode() const { return m_addMode; }
    QVariantMap contact() const { return m_contact; }

    // Shows "Client Details" with the focus on the client name.
    void showdetails();
    // Stores a client that was never committed before something is added
    // for it; false when that save failed.
    bool savedfirst();
    // The caption follows the page and the current client.
    void updatecaption();
    void refresh() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void start(qint64 artist);
    void find(const QString &text);

    ClientSet m_set;
    bool m_loaded = false;
    bool m_addMode = false;
    QVariantMap m_contact;
    std::unique_ptr<Ui::frmclients> ui;
    bool m_closed = false;
};

} // namespace bw

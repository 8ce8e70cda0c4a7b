#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class ClientLinksPage;
class frmclients;
class txtbw;

namespace Ui {
class LinkDetailsPage;
}

// "Link Details": the description and the file name or address of one
// link, a browse button for files, Open, Save and Undo.
class LinkDetailsPage : public pgbw {
    Q_OBJECT
public:
    explicit LinkDetailsPage(QWidget *parent = nullptr);
    ~LinkDetailsPage() override;

    void setform(frmclients *form, ClientLinksPage *links);
    txtbw *descriptionbox() const;
    txtbw *valuebox() const;
    void focus(bool description);

    Q_INVOKABLE bool dosave() override;
    Q_INVOKABLE void dorevert() override;
    Q_INVOKABLE void doopen();
    Q_INVOKABLE void dobrowse();
    bool validatedata() override;

private:
    frmclients *m_form = nullptr;
    ClientLinksPage *m_links = nullptr;
    std::unique_ptr<Ui::LinkDetailsPage> ui;
};

} // namespace bw

#pragma once

#include "framework/base/pgbw.h"

#include <memory>

namespace bw {

class frmclients;

namespace Ui {
class ClientInfoPage;
}

// "Additional Info": how the client heard of the studio, influences,
// where it performs, notes and band members, saved with the client's row.
class ClientInfoPage : public pgbw {
    Q_OBJECT
public:
    explicit ClientInfoPage(QWidget *parent = nullptr);
    ~ClientInfoPage() override;

    void setform(frmclients *form);
    void activate() override;

private:
    frmclients *m_form = nullptr;
    std::unique_ptr<Ui::ClientInfoPage> ui;
};

} // namespace bw

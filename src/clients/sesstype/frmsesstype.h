#pragma once

#include "framework/lookup/frmlookup.h"

#include <memory>

namespace bw {

class txtbw;

namespace Ui {
class frmsesstype;
}

// The session-type dialog of the session-type combo: the description of
// the current sess_type row on the caller's open tables. The sort position
// and picture name come with the shipped rows; their fields are on the
// dialog but hidden.
class frmsesstype : public frmlookup {
    Q_OBJECT
public:
    frmsesstype(DataSession *callerSession, const QString &source, QWidget *parent = nullptr);
    ~frmsesstype() override;

    txtbw *sortbox() const;
    txtbw *iconbox() const;

private:
    std::unique_ptr<Ui::frmsesstype> ui;
};

// Makes the dialog known to lookup combos as "frmsesstype".
void registersesstypedialog();

} // namespace bw

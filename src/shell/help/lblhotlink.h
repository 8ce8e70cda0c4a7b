#pragma once

#include "framework/base/lblbw.h"

namespace bw {

// A label that looks and acts like a link: a click hands its own caption
// (a web address, a "mailto:" link or a file) to shellexec. The pointer
// over it is a hand.
class lblhotlink : public lblbw {
    Q_OBJECT
public:
    explicit lblhotlink(QWidget *parent = nullptr);
    explicit lblhotlink(const QString &caption, QWidget *parent = nullptr);

    // What a click does; shellexec's result.
    int click();

signals:
    void clicked(int result);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setup();
};

} // namespace bw

#pragma once

#include <QMdiArea>
#include <QPixmap>

class QMdiSubWindow;

namespace bw {

// The main window's inner area: holds every screen as a child window and
// shows the background picture centred behind them.
class DesktopArea : public QMdiArea {
    Q_OBJECT
public:
    explicit DesktopArea(QWidget *parent = nullptr);

    // Adds the picture unless one is there: 90 % of the inner height,
    // proportions kept, centred. False when the picture cannot be read.
    bool addimagetodesktop(const QString &file);
    // Centres the picture again; its size stays as first computed.
    void CenterImage();
    void removeImage();

    // Window > Cascade and Window > Arrange All: Qt's arrangements, with
    // every screen kept inside the area.
    void cascade();
    void arrangeAll();
    void keepInside();
    void keepInside(QMdiSubWindow *sub);

    bool hasImage() const { return !m_oImage.isNull(); }
    QRect imageRect() const { return m_imageRect; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_source;
    QPixmap m_oImage;
    QRect m_imageRect;
};

} // namespace bw

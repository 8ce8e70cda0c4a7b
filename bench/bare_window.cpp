// The reference of the start-up benchmark: a bare Qt program showing a main
// window with an MDI area, ending once that area has painted, as the
// program does with BW_EXIT_WHEN_SHOWN=1.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>

namespace {

class ExitWhenPainted : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    window.resize(1024, 720);
    ExitWhenPainted exit;
    area->viewport()->installEventFilter(&exit);
    window.show();
    return QApplication::exec();
}

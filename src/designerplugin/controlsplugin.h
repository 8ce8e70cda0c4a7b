#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QObject>

namespace bw {

// One control of the framework as Designer offers it.
class ControlPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    using Factory = QWidget *(*)(QWidget *parent);
    struct Control {
        const char *className;  // "bw::txtbw"
        const char *baseClass;  // "QLineEdit"
        const char *header;     // as the forms include it
        const char *objectName; // default name of a new one
        const char *toolTip;
        bool container;
        Factory create;
    };

    ControlPlugin(const Control &control, QObject *parent);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget *createWidget(QWidget *parent) override;
    bool isInitialized() const override { return m_initialized; }
    void initialize(QDesignerFormEditorInterface *) override { m_initialized = true; }
    QString domXml() const override;

private:
    Control m_control;
    bool m_initialized = false;
};

// Every control of the framework and of the screens' own controls.
class ControlsPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit ControlsPlugin(QObject *parent = nullptr);
    QList<QDesignerCustomWidgetInterface *> customWidgets() const override { return m_controls; }

private:
    QList<QDesignerCustomWidgetInterface *> m_controls;
};

} // namespace bw

#pragma once

#include <QFrame>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;

namespace bw::output {

class PrintSession;
class ReportRows;

// The print container: finds a report's layout (customised copy first) and
// sends the report over the selected cursor to the preview, the printer
// (through the preview), a PDF file or an Excel workbook. Callers set
// its properties and list position in code and call processreport().
class cntprint : public QFrame {
    Q_OBJECT
public:
    enum Position { Preview = 1, Printer = 2, Pdf = 3, Excel = 4 };

    explicit cntprint(PrintSession &session, QWidget *parent = nullptr);

    QString creportfile;
    bool lemail = false;
    QString cfilename;
    QString cpdfpath;
    int ndestination = Preview;

    QLabel *Lblbase1;
    QComboBox *Cboprint;
    QCheckBox *chkOpenViewer;

    // Sets the destination list's position as a user's choice would.
    void setDestination(int position);
    int destination() const;

    // Produces the report; false when it refused or failed (the user has
    // been told why).
    bool processreport();
    bool previewreport();
    // The preview's file actions: "Save as PDF...", "Export to Excel..."
    // and "E-mail as PDF...", each run as its destination would be.
    bool fromPreview(int position, bool email);

    // The file last written to PDF or Excel by this container.
    QString lastOutputFile() const { return m_lastOutput; }

private:
    void destinationChosen(int index);
    bool toFile(int position, const QString &layoutPath);
    bool writePdfFile(const QString &layoutPath, const QString &file);
    bool writeExcelFile(const QString &file);

    PrintSession &m_session;
    QString m_layoutPath;
    QString m_lastOutput;
};

} // namespace bw::output

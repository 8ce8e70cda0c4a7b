#include "output/engine/reportlayout.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace bw::output {

ReportLayout ReportLayout::parse(const QString &text)
{
    ReportLayout layout;
    QString *part = &layout.body;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString marker = line.trimmed().toLower();
        if (marker == QLatin1String("<!--@style-->"))
            part = &layout.style;
        else if (marker == QLatin1String("<!--@pageheader-->"))
            part = &layout.pageHeader;
        else if (marker == QLatin1String("<!--@body-->"))
            part = &layout.body;
        else if (marker == QLatin1String("<!--@pagefooter-->"))
            part = &layout.pageFooter;
        else {
            QString content = line;
            if (content.endsWith(QLatin1Char('\r')))
                content.chop(1);
            *part += content + QLatin1Char('\n');
        }
    }
    return layout;
}

bool ReportLayout::load(const QString &path, ReportLayout &layout, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The report layout %1 could not be read: %2")
                         .arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    if (decoder.hasError()) {
        if (error)
            *error = QStringLiteral("The report layout %1 is not UTF-8 text.")
                         .arg(QFileInfo(path).fileName());
        return false;
    }
    layout = parse(text);
    return true;
}

} // namespace bw::output

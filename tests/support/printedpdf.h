#pragma once

// Prints through the program's own PDF route (a file under a random name,
// opened by nobody) and returns the text pdftotext reads from it: empty
// when nothing was written. For tests that link the output layer.

#include "framework/context/contextvalues.h"
#include "output/print/outputhooks.h"

#include "tempworkdir.h"

#include <QFile>

#include <functional>

namespace bw::test {

inline QString printedPdfText(const std::function<void()> &print)
{
    QString written;
    output::hooks().openFile = [&](const QString &path) {
        written = path;
        return true;
    };
    {
        ContextScope scope;
        scope.declare(QStringLiteral("plpdf"), true);
        scope.declare(QStringLiteral("plrandomfilename"), true);
        print();
    }
    output::resetHooks();
    if (written.isEmpty() || !QFile::exists(written))
        return {};
    bool ok = false;
    const QByteArray text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), written, QStringLiteral("-")}, &ok);
    return ok ? QString::fromUtf8(text) : QString();
}

} // namespace bw::test

// Build step: writes TableMetaData.dbf and IndexMetaData.dbf from the
// program's schema. Usage: brindle-metadata <output folder>

#include "maint/metadata/metadatafiles.h"

#include "data/schema/schema.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 1) {
        std::fputs("Usage: brindle-metadata <output folder>\n", stderr);
        return 2;
    }
    QString error;
    if (!bw::metadata::write(bw::Schema::brindle(), args[0], &error)) {
        std::fprintf(stderr, "brindle-metadata: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// Build step: writes the shipped default-rows files from their readable
// sources. Usage: brindle-defaultrows <source folder> <iso_3166-1.json>
// <session-type pictures folder> <output folder>

#include "maint/defaultrows/rowsource.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 4) {
        std::fputs("Usage: brindle-defaultrows <source folder> <iso_3166-1.json> <pictures folder> <output folder>\n",
                   stderr);
        return 2;
    }
    bw::defaultrows::Sources sources{args[0], args[1], args[2]};
    QString error;
    if (!bw::defaultrows::generate(sources, args[3], &error)) {
        std::fprintf(stderr, "brindle-defaultrows: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

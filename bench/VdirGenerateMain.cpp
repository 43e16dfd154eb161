// Writes a generated vdir for trying the store by hand: vdir_generate <folder> [files] [synced]
// ("synced": as a server's calendars, with invitations' texts, more zone definitions and a busy day today)
#include "VdirGenerator.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vdir_generate <folder> [files] [synced]\n");
        return 2;
    }
    const int files = args.size() > 2 ? args.at(2).toInt() : bench::VdirShape().files;
    bench::VdirShape shape = args.value(3) == QLatin1String("synced") ? bench::syncedShape(files) : bench::VdirShape();
    shape.files = files;
    const int written = bench::generateVdir(args.at(1), core::Date::now(), shape);
    std::printf("%d files\n", written);
    return written == shape.files ? 0 : 1;
}

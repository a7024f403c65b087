// Writes the executable's own MAINICON as a PNG for the desktop's icon theme,
// so that the launcher and the running window show the same picture from the
// same bytes. Run at build time: ExportIcon <size> <output.png>.
#include "resources/IconResource.h"
#include "resources/ResourceSet.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <size> <output.png>\n", argc > 0 ? argv[0] : "ExportIcon");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    const QImage icon = LoadGroupIcon(ResourceSet::Executable(), "MAINICON");
    if (icon.isNull()) {
        std::fprintf(stderr, "ExportIcon: the executable has no MAINICON it can decode\n");
        return 1;
    }
    // The theme folder names the size; a scaled copy would no longer be the
    // icon the window shows, so a mismatch is an error to fix in the install
    // rules, not here.
    if (icon.width() != size || icon.height() != size) {
        std::fprintf(stderr, "ExportIcon: MAINICON is %d x %d, not %d x %d\n", icon.width(), icon.height(), size, size);
        return 1;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (!icon.save(path, "PNG")) {
        std::fprintf(stderr, "ExportIcon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

/*
 * Finds a program icon by number in a table of SVG files compiled into the program, draws it at
 * five sizes and can set it on a window. The lookup scans the table; the drawn icon is then kept
 * in a map for later calls. HasProgramIcon checks only that bytes exist, so ProgramQtIcon may
 * still answer a null icon for a picture that does not parse.
 */
#include "platform/ui/ProgramIcons.h"
#include "platform/ui/QtProgramIcons.h"

#include <QByteArray>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

#include <charconv>
#include <map>
#include <string_view>

namespace {

struct SShippedFile {
    const char* path;
    std::string_view bytes;
};

#include "platform/ui/ProgramIconTable.inc"

// The picture of an icon number ("207.svg"), empty when there is none.
std::string_view IconPicture(int iconNumber)
{
    for (const SShippedFile& file : kShippedFileTable) {
        const std::string_view path(file.path);
        int number = 0;
        const auto [end, error] = std::from_chars(path.data(), path.data() + path.size(), number);
        // For "207.svg" the number parsed is 207 and the rest is ".svg"; "207b.svg" fails on its
        // rest.
        if (error == std::errc() && number == iconNumber && std::string_view(end) == ".svg")
            return file.bytes;
    }
    return {};
}

} // namespace

namespace ui {

bool HasProgramIcon(int iconNumber)
{
    return !IconPicture(iconNumber).empty();
}

QIcon ProgramQtIcon(int iconNumber)
{
    // Only icons that were drawn are kept, so a failed number is looked up again.
    static std::map<int, QIcon> drawn;
    if (const auto it = drawn.find(iconNumber); it != drawn.end())
        return it->second;
    const std::string_view picture = IconPicture(iconNumber);
    if (picture.empty())
        return QIcon();
    QSvgRenderer renderer(QByteArray(picture.data(), static_cast<qsizetype>(picture.size())));
    if (!renderer.isValid())
        return QIcon();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return drawn.emplace(iconNumber, icon).first->second;
}

QIcon SetProgramWindowIcon(QWidget* window, int iconNumber)
{
    QIcon icon = ProgramQtIcon(iconNumber);
    if (icon.isNull() || !window)
        return QIcon();
    window->setWindowIcon(icon);
    return icon;
}

} // namespace ui

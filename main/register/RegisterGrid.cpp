#include "RegisterGrid.h"

#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {

// The widths of the column table were chosen for a small 8-point face; with a larger desktop
// font a header or a date would be cut off, so a column is widened to hold its header and, when
// it is a narrow one, a date.
QList<TGridColumn> fittedToFont(const QTableView *grid, QList<TGridColumn> columns)
{
    QFont headerFont = grid->horizontalHeader()->font();
    headerFont.setBold(true);
    const QFontMetrics header(headerFont);
    const int padding = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    const int date = grid->fontMetrics().horizontalAdvance(TDataSetModel::displayText(QDate(2000, 12, 28))) + padding;
    for (TGridColumn &column : columns) {
        const int narrowest = column.width <= 64 ? date : 0;
        column.width = std::max({column.width, header.horizontalAdvance(column.title) + padding, narrowest});
    }
    return columns;
}

// Keeps the columns inside the grid: when the grid is narrower than the widths the columns want,
// they share its width in proportion to what they want, none narrower than the longest word of
// its header (headers then take two lines) nor than a third of its own width. The widths a user
// gives by hand become what the columns want.
class ColumnSharing : public QObject
{
public:
    static constexpr const char *Name = "ColumnSharing";

    ColumnSharing(QTableView *grid, const QList<TGridColumn> &columns) : QObject(grid), m_grid(grid)
    {
        setObjectName(QLatin1String(Name));
        QFont headerFont = grid->horizontalHeader()->font();
        headerFont.setBold(true);
        const QFontMetrics header(headerFont);
        const int padding = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const TGridColumn &column : columns) {
            int longestWord = 0;
            for (const QString &word : column.title.split(blanks, Qt::SkipEmptyParts))
                longestWord = std::max(longestWord, header.horizontalAdvance(word));
            m_wanted.append(column.width);
            m_least.append(std::min(column.width, std::max(longestWord + padding, column.width / 3)));
        }
        m_singleLine = grid->horizontalHeader()->sizeHint().height();
        grid->viewport()->installEventFilter(this);
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
            if (!m_sharing && column < m_wanted.size())
                m_wanted[column] = width;
        });
    }

    void setWanted(int column, int width)
    {
        if (column < m_wanted.size())
            m_wanted[column] = width;
        share();
    }
    QList<int> wanted() const { return m_wanted; }

    void share()
    {
        const int columns = std::min(int(m_wanted.size()), m_grid->horizontalHeader()->count());
        const int room = m_grid->viewport()->width();
        QList<int> widths = m_wanted.mid(0, columns);
        int total = 0;
        for (int width : std::as_const(widths))
            total += width;
        // A grid not on screen yet has no width of its own to share: its showing shares it.
        if (total > room && room > 0 && m_grid->isVisible())
            widths = shared(widths, room);
        m_sharing = true;
        bool narrowed = false;
        for (int column = 0; column < columns; ++column) {
            m_grid->setColumnWidth(column, widths.at(column));
            narrowed = narrowed || widths.at(column) < m_wanted.at(column);
        }
        m_sharing = false;
        QHeaderView *header = m_grid->horizontalHeader();
        header->setMinimumHeight(narrowed ? m_singleLine + header->fontMetrics().lineSpacing() : 0);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
            share();
        return QObject::eventFilter(watched, event);
    }

private:
    // Every column gets the same share of what it wants; one held at its least width leaves the
    // others the rest.
    QList<int> shared(QList<int> widths, int room) const
    {
        QList<bool> held(widths.size(), false);
        for (int round = 0; round < widths.size(); ++round) {
            int free = room;
            int wantedFree = 0;
            for (int i = 0; i < widths.size(); ++i) {
                if (held.at(i))
                    free -= m_least.at(i);
                else
                    wantedFree += m_wanted.at(i);
            }
            if (wantedFree <= 0)
                break;
            bool heldMore = false;
            for (int i = 0; i < widths.size(); ++i) {
                if (held.at(i))
                    continue;
                const int share = int(qint64(m_wanted.at(i)) * std::max(free, 0) / wantedFree);
                if (share < m_least.at(i)) {
                    held[i] = true;
                    heldMore = true;
                }
                widths[i] = std::max(share, m_least.at(i));
            }
            if (!heldMore)
                break;
        }
        for (int i = 0; i < widths.size(); ++i)
            if (held.at(i))
                widths[i] = m_least.at(i);
        return widths;
    }

    QTableView *m_grid;
    QList<int> m_wanted;
    QList<int> m_least;
    int m_singleLine = 0;
    bool m_sharing = false;
};

} // namespace

void BindRegisterGrid(QTableView *grid, TDataSource *source, const QList<TGridColumn> &columns)
{
    const QList<TGridColumn> fitted = fittedToFont(grid, columns);
    new TGridBinder(grid, source, fitted);
    QHeaderView *rows = grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    rows->setFixedWidth(12);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setAlternatingRowColors(true);
    new ColumnSharing(grid, fitted);
}

QTableView *NewRegisterGrid(QWidget *parent, TDataSource *source, const QList<TGridColumn> &columns)
{
    auto *grid = new QTableView(parent);
    BindRegisterGrid(grid, source, columns);
    return grid;
}

int WantedGridWidth(const QTableView *grid)
{
    int width = 2 * grid->frameWidth() + grid->verticalHeader()->width()
        + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const auto *sharing = static_cast<const ColumnSharing *>(
        grid->findChild<QObject *>(QLatin1String(ColumnSharing::Name), Qt::FindDirectChildrenOnly));
    if (!sharing)
        return width + grid->horizontalHeader()->length();
    for (int wanted : sharing->wanted())
        width += wanted;
    return width;
}

namespace {
QString widthsKey(const QString &key, const QString &section)
{
    return key + QLatin1Char('/') + section + QStringLiteral("/ColumnWidths");
}
} // namespace

// What is kept is the width each column wants, not the share a small window gives it.
void KeepColumnWidths(QTableView *grid, const QString &key, const QString &section)
{
    auto *sharing = static_cast<ColumnSharing *>(
        grid->findChild<QObject *>(QLatin1String(ColumnSharing::Name), Qt::FindDirectChildrenOnly));
    const QString name = widthsKey(key, section);
    const QStringList stored = QSettings().value(name).toStringList();
    QHeaderView *header = grid->horizontalHeader();
    for (int column = 0; column < stored.size() && column < header->count(); ++column) {
        bool ok = false;
        const int width = stored.at(column).toInt(&ok);
        if (ok && width > 0) {
            if (sharing)
                sharing->setWanted(column, width);
            else
                grid->setColumnWidth(column, width);
        }
    }
    QObject::connect(header, &QHeaderView::sectionResized, grid, [grid, name, sharing] {
        QStringList widths;
        if (sharing) {
            for (int width : sharing->wanted())
                widths << QString::number(width);
        } else {
            for (int column = 0; column < grid->horizontalHeader()->count(); ++column)
                widths << QString::number(grid->columnWidth(column));
        }
        QSettings().setValue(name, widths);
    });
}

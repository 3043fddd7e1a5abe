/*
 * Works out new prices for a set of entries, shows them beside the old ones and stores them on
 * request. An edit of the form runs changeEdited(), which reads the widgets into a PriceChange
 * through change() and hands it to the preview model. apply() reads the form again and puts every
 * entry through newPrice(), the function the preview uses, so what is stored follows the rule that
 * was shown. The model refers to the dialog's own entries, which stay constant while it is open.
 */
#include "items/change_prices_dialog.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <utility>

#include "dialogs.h"
#include "items/price_list_table.h"
#include "items/stored_price.h"
#include "numbers/price_text.h"
#include "store/bulk_changes.h"
#include "transfer/price_change.h"

namespace pricelist::ui {
namespace {

// The rounding steps offered, as shown and as numbers; 0 rounds nothing.
struct StepChoice {
    const char* text;
    double step;
};
// m_step lists these rows in this order, and change() uses the box's index to look up the step
// here: index 2 shows 0.05 and gives 0.05. The text and the number of a row must be changed
// together.
constexpr StepChoice stepChoices[] = {
    {"No rounding", 0}, {"0.01", 0.01}, {"0.05", 0.05}, {"0.10", 0.10}, {"0.50", 0.50},
    {"1", 1},           {"5", 5},       {"10", 10},     {"50", 50},     {"100", 100},
};
// An index into stepChoices, not a step: it has to move with its row when one is put in before it.
constexpr int defaultStep = 1;  // 0.01: whole cents

// An entry's price as the change starts from; nothing for an entry stored
// without a price, which the change leaves as it is.
std::optional<double> oldPrice(const Item& entry)
{
    return readPrice(entry.Price);
}

// What one entry's price becomes.
struct NewPrice {
    enum Outcome { Changed, NoPrice, BelowZero } outcome;
    // Holds a price only with Changed; the other two outcomes leave it at 0, which must not be
    // read as a free item.
    double price = 0;
};

NewPrice newPrice(const Item& entry, const PriceChange& change)
{
    const std::optional<double> old = oldPrice(entry);
    if (!old) {
        return {NewPrice::NoPrice};
    }
    // An empty result is taken as a price below zero, the sole reading it gets here, and leads to
    // a refusal in apply().
    const std::optional<double> changed = changedPrice(*old, change);
    return changed ? NewPrice{NewPrice::Changed, *changed} : NewPrice{NewPrice::BelowZero};
}

// Each entry with its old price and, while the change reads, its new one.
// New prices are worked out only for the rows in view.
class PriceChangeModel final : public QAbstractTableModel {
public:
    PriceChangeModel(const std::vector<Item>& entries, QObject* parent)
        : QAbstractTableModel(parent), m_entries(entries)
    {
    }

    void setChange(std::optional<PriceChange> change)
    {
        m_change = change;
        // Only column 2 depends on the change, so just that column is refreshed: with 3 entries,
        // rows 0 to 2. An empty list has no last row: rowCount() - 1 would be -1 and give an
        // invalid index.
        if (!m_entries.empty()) {
            emit dataChanged(index(0, 2), index(rowCount() - 1, 2));
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        static const QString titles[] = {QStringLiteral("Item"), QStringLiteral("Old Price"),
                                         QStringLiteral("New Price")};
        return section >= 0 && section < 3 ? titles[section] : QVariant();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole) {
            return {};
        }
        const Item& entry = m_entries[static_cast<std::size_t>(index.row())];
        switch (index.column()) {
        case 0:
            return QString::fromStdString(entry.Item);
        case 1:
            return QString::fromStdString(entry.Price);
        default:
            return m_change ? newPriceText(newPrice(entry, *m_change)) : QString();
        }
    }

private:
    static QString newPriceText(const NewPrice& price)
    {
        switch (price.outcome) {
        case NewPrice::Changed:
            return storedPriceText(price.price);
        case NewPrice::NoPrice:
            return QStringLiteral("no price, unchanged");
        default:
            return QStringLiteral("below zero");
        }
    }

    // A reference to the dialog's constant vector: its size can't change under the view, so the
    // model never signals rows coming or going.
    const std::vector<Item>& m_entries;
    std::optional<PriceChange> m_change;
};

// The names of the entries whose prices would fall below zero, the first few
// of them, for the refusal.
QString belowZeroNames(const std::vector<QString>& names)
{
    constexpr std::size_t named = 5;
    QStringList shown;
    for (std::size_t i = 0; i < names.size() && i < named; ++i) {
        shown << names[i];
    }
    QString text = shown.join(QStringLiteral(", "));
    // Seven names give the first five and "and 2 more"; exactly five give no ending.
    if (names.size() > named) {
        text += QStringLiteral(" and %1 more").arg(names.size() - named);
    }
    return text;
}

class ChangePricesDialog final : public QDialog {
public:
    ChangePricesDialog(QWidget* w, std::vector<Item> entries, bool selected);

private:
    QLayout* makeChangeForm();
    std::optional<PriceChange> change() const;
    void changeEdited();
    void apply();

    // Kept in a member because the messages after accept() need a parent that doesn't close with
    // the dialog.
    QWidget* m_window;
    const std::vector<Item> m_entries;
    QComboBox* m_direction;
    QLineEdit* m_by;
    QComboBox* m_kind;
    QComboBox* m_step;
    QComboBox* m_rounding;
    PriceChangeModel* m_model;
    QPushButton* m_apply;
};

ChangePricesDialog::ChangePricesDialog(QWidget* w, std::vector<Item> entries, bool selected)
    : QDialog(w), m_window(w), m_entries(std::move(entries)), m_direction(new QComboBox(this)),
      m_by(new QLineEdit(this)), m_kind(new QComboBox(this)), m_step(new QComboBox(this)),
      m_rounding(new QComboBox(this)), m_model(new PriceChangeModel(m_entries, this)),
      m_apply(new QPushButton(QStringLiteral("Apply"), this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Change Prices"));
    const QString count = QString::number(m_entries.size());
    auto* which =
        new QLabel(m_entries.size() == 1 && selected ? QStringLiteral("The price of the selected item.")
                   : selected ? QStringLiteral("The prices of the %1 selected items.").arg(count)
                              : QStringLiteral("The prices of all %1 items in the table.").arg(count),
                   this);

    auto* preview = new QTableView(this);
    preview->setModel(m_model);
    preview->setAccessibleName(QStringLiteral("New Prices"));
    preview->verticalHeader()->hide();
    preview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    preview->horizontalHeader()->setStretchLastSection(true);
    preview->setColumnWidth(0, 300);
    preview->setColumnWidth(1, 120);
    preview->setWordWrap(false);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_apply, &QPushButton::clicked, this, &ChangePricesDialog::apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(which);
    layout->addLayout(makeChangeForm());
    layout->addWidget(preview, 1);
    layout->addLayout(buttons);
    resize(600, 480);
    // Filling the boxes called nothing, as they are connected last, so this sets the first state
    // of the preview and of Apply. makeChangeForm() must have run by now: an empty box has index
    // -1, which change() would use as an array index.
    changeEdited();
}

QLayout* ChangePricesDialog::makeChangeForm()
{
    // change() goes by position, not by text: index 0 is a raise here and percent in m_kind, and
    // the items of m_rounding stand in the order of its roundings array.
    m_direction->addItems({QStringLiteral("Raise"), QStringLiteral("Lower")});
    m_by->setAccessibleName(QStringLiteral("By"));
    m_by->setPlaceholderText(QStringLiteral("5"));
    m_kind->addItems({QStringLiteral("percent"), QStringLiteral("amount")});
    for (const StepChoice& choice : stepChoices) {
        m_step->addItem(QString::fromLatin1(choice.text));
    }
    m_step->setCurrentIndex(defaultStep);
    m_rounding->addItems({QStringLiteral("to nearest"), QStringLiteral("up"), QStringLiteral("down")});

    auto* by = new QHBoxLayout;
    by->addWidget(m_direction);
    by->addWidget(m_by, 1);
    by->addWidget(m_kind);
    auto* rounding = new QHBoxLayout;
    rounding->addWidget(m_step, 1);
    rounding->addWidget(m_rounding);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Change"), by);
    form->addRow(QStringLiteral("Round"), rounding);

    connect(m_by, &QLineEdit::textChanged, this, &ChangePricesDialog::changeEdited);
    for (QComboBox* box : {m_direction, m_kind, m_step, m_rounding}) {
        connect(box, &QComboBox::currentIndexChanged, this, &ChangePricesDialog::changeEdited);
    }
    return form;
}

// The change as the form reads; nothing while the amount is no number of
// zero or more, the direction being the form's other half.
std::optional<PriceChange> ChangePricesDialog::change() const
{
    const std::optional<double> by = readPrice(m_by->text().toStdString());
    // The direction box supplies the sign, so "Lower" with 5 becomes -5 below; a typed -5 would
    // turn "Lower" into a raise. Zero passes.
    if (!by || *by < 0) {
        return std::nullopt;
    }
    static constexpr Rounding roundings[] = {Rounding::Nearest, Rounding::Up, Rounding::Down};
    PriceChange change;
    change.kind = m_kind->currentIndex() == 0 ? PriceChangeKind::Percent : PriceChangeKind::Amount;
    change.by = m_direction->currentIndex() == 0 ? *by : -*by;
    change.step = stepChoices[m_step->currentIndex()].step;
    change.rounding = roundings[m_rounding->currentIndex()];
    return change;
}

void ChangePricesDialog::changeEdited()
{
    const std::optional<PriceChange> edited = change();
    m_model->setChange(edited);
    // Rows that would fall below zero don't disable the button; the preview marks them and apply()
    // refuses them by name.
    m_apply->setEnabled(edited.has_value() && !m_entries.empty());
}

void ChangePricesDialog::apply()
{
    const std::optional<PriceChange> edited = change();
    if (!edited) {
        return;
    }
    std::vector<ItemEdit> edits;
    std::vector<QString> belowZero;
    // Every entry is worked out before anything is stored, so the refusal can count all the
    // failing ones. With prices 10, none and 3, lowered by an amount of 5 without rounding, the
    // first goes to edits, the second to neither list and the third to belowZero, so the 10 stays
    // too.
    for (const Item& entry : m_entries) {
        const NewPrice price = newPrice(entry, *edited);
        if (price.outcome == NewPrice::Changed) {
            edits.push_back({entry.ID, entry.Item, price.price});
        } else if (price.outcome == NewPrice::BelowZero) {
            belowZero.push_back(QString::fromStdString(entry.Item));
        }
    }
    if (!belowZero.empty()) {
        // Nothing is stored, and the dialog stays for another try.
        showError(this,
                  QStringLiteral("the price would fall below zero for %1").arg(belowZeroNames(belowZero)));
        return;
    }
    const Status stored = changeItems(edits);
    // Copied to a local first: accept() closes the dialog, which WA_DeleteOnClose then deletes, so
    // no member is read after it.
    QWidget* w = m_window;
    accept();
    refreshPriceListTable();
    if (!stored) {
        showError(w, QString::fromStdString(stored.message()));
        return;
    }
    // Counts the edits sent: entries without a price are left out, while one whose new price
    // equals its old one is included. With no priced entry at all it says 0.
    showInformation(w, QStringLiteral("Prices Changed"),
                    edits.size() == 1 ? QStringLiteral("1 price changed")
                                      : QStringLiteral("%1 prices changed").arg(edits.size()));
}

}  // namespace

void openChangePricesDialog(QWidget* w, std::vector<Item> entries, bool selected)
{
    // Nobody needs to keep the pointer: the dialog deletes itself when it closes. open() returns
    // at once, so the caller goes on before the user has chosen anything.
    auto* dialog = new ChangePricesDialog(w, std::move(entries), selected);
    dialog->open();
}

}  // namespace pricelist::ui

/*
 * Decides which unit the editor opens and what the title bar calls it. DeviceToOpen asks
 * UnitsToChooseFrom whether the device name leaves several units to pick between. With none it
 * returns the name as given, a headless run prints the list and refuses, and otherwise
 * UnitChooserDialog lists what ListUnits found and the accepted row becomes a device name.
 * UnitTitle matches a USB choice against the bus's units to show the lasting form of the one
 * found.
 */
#include "app/UnitChoiceAtStart.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "controls/UiQText.h"
#include "devices/PortSelection.h"
#include "link/ports/UsbChoice.h"
#include "link/ports/UsbHidPort.h"
#include "link/protocol/DspCodes.h"
#include "texts/UiText.h"

namespace {

constexpr UiText CHOOSE_UNIT = {"选择设备", "選擇設備", "Choose a unit"};
constexpr UiText SEVERAL_UNITS = {"找到多台设备。请选择要打开的一台:", "找到多台設備。請選擇要開啟的一台:", "Several units are connected. Choose the one to open:"};

// How long the chooser waits for each unit to tell its identity and mode.
constexpr auto IDENTIFY_WITHIN = std::chrono::seconds(2);


}  // namespace

UnitChooserDialog::UnitChooserDialog(std::vector<ListedUnit> units, QWidget* parent)
    : QDialog(parent), m_units(std::move(units)), m_list(new QListWidget(this)) {
  setWindowTitle(UiQText(CHOOSE_UNIT));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(UiQText(SEVERAL_UNITS), this));
  // Row i shows m_units[i], and chosen() relies on that order. Tabs in the listing line become
  // three spaces in the list.
  for (const ListedUnit& unit : m_units) m_list->addItem(QString::fromStdString(ListedUnitLine(unit)).replace(QLatin1Char('\t'), QStringLiteral("   ")));
  m_list->setMinimumWidth(520);
  layout->addWidget(m_list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  // The first row is preselected, so Ok or a double click works without a prior click; with no
  // units there is no row and chosen() gives nothing.
  pick(0);
}

void UnitChooserDialog::pick(int row) { m_list->setCurrentRow(row); }

std::optional<UsbUnit> UnitChooserDialog::chosen() const {
  const int row = m_list->currentRow();
  // Cancel, closing the dialog or having no current row all give nothing.
  if (result() != QDialog::Accepted || row < 0 || row >= static_cast<int>(m_units.size())) return std::nullopt;
  return m_units[static_cast<std::size_t>(row)].unit;
}

std::optional<std::string> DeviceToOpen(const std::string& device, const std::shared_ptr<UsbBus>& bus, bool headless) {
  // bus must not be null; an empty result means the name needs no choice.
  const std::vector<UsbUnit> several = UnitsToChooseFrom(device, *bus);
  if (several.empty()) return device;
  if (headless) {
    std::fprintf(stderr, "zeltra: %s\n", SeveralUnitsText(several).c_str());
    return std::nullopt;
  }
  // exec blocks until Ok, Cancel or a double click; each unit is given up to two seconds to
  // identify itself.
  UnitChooserDialog chooser(ListUnits(bus, true, IDENTIFY_WITHIN));
  chooser.exec();
  const std::optional<UsbUnit> chosen = chooser.chosen();
  if (!chosen) return std::nullopt;
  return DeviceNameOf(*chosen);
}

std::string UnitTitle(const std::string& device, UsbBus& bus) {
  const std::optional<UsbChoice> choice = UsbChoice::parse(device);
  // A name that is not a USB choice is shown as given, except "sim", which gives an empty title.
  if (!choice) return device == "sim" ? std::string() : device;
  const ChosenUnit found = ChooseUnit(bus.units(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), *choice);
  // A unit found is shown by its lasting choice; one not found keeps the choice as typed.
  const UsbChoice shown = found.outcome == ChoiceOutcome::Found ? LastingChoiceOf(found.unit) : *choice;
  // A choice by Any, such as a bare "usb" with no unit found, shows nothing.
  return shown.by == UsbChoice::By::Any ? std::string() : shown.value;
}

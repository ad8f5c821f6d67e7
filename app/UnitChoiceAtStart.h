#pragma once
#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/UnitListing.h"

class QListWidget;

// Lists the units found, with what each says of itself, and lets the user pick one to open.
class UnitChooserDialog : public QDialog {
  Q_OBJECT
 public:
  UnitChooserDialog(std::vector<ListedUnit> units, QWidget* parent = nullptr);
  // The unit picked, once accepted.
  std::optional<UsbUnit> chosen() const;
  void pick(int row);

 private:
  std::vector<ListedUnit> m_units;
  QListWidget* m_list;
};

// The device the editor opens: the one named, or, when a bare "usb" meets several units, the one the
// user picks. Empty when refused or cancelled: a headless run never waits for a click, it refuses
// with the list on stderr.
std::optional<std::string> DeviceToOpen(const std::string& device, const std::shared_ptr<UsbBus>& bus, bool headless);

// What the title bar shows of the unit a device name opens: its serial, else its bus position; for a
// stand-in its address; empty for the simulated unit.
std::string UnitTitle(const std::string& device, UsbBus& bus);

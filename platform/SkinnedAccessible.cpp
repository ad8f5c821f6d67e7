#include "platform/SkinnedAccessible.h"

#include <QAccessibleWidget>

#include "platform/SkinnedControl.h"

namespace {

class SkinnedAccessible : public QAccessibleWidget {
 public:
  explicit SkinnedAccessible(SkinnedControl* control) : QAccessibleWidget(control, control->accessibleRole()), m_control(control) {}

  // Captions on two lines ("Gain:\n(db)") are read as one.
  QString text(QAccessible::Text which) const override {
    if (which == QAccessible::Name) return m_control->accessibleText().simplified();
    return QAccessibleWidget::text(which);
  }

 private:
  SkinnedControl* m_control;
};

// The skinned controls have no meta-object of their own: they are known by their C++ type.
QAccessibleInterface* SkinnedFactory(const QString&, QObject* object) {
  auto* control = dynamic_cast<SkinnedControl*>(object);
  return control != nullptr ? new SkinnedAccessible(control) : nullptr;
}

}  // namespace

void InstallSkinnedAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&SkinnedFactory);
    return true;
  }();
  (void)installed;
}

/*
 * Creates and places the controls a page's tables name, keeping one pointer slot per table entry.
 * The slots are sized once in the constructor and start null. The first place call for an entry
 * builds the widget on the page and wires its signal to the matching Reactions callback. Later
 * calls only reposition and restyle it, so each layout pass can rescale the page. setBackground
 * must come first, because creation draws on the skin.
 */
#include "pages/framework/TableControls.h"

#include <QComboBox>
#include <QPainter>
#include <algorithm>

#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/SkinLabel.h"
#include "pages/framework/PageScale.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {

constexpr int FADER_LAYOUT = 0;
constexpr unsigned CAPTION_FILL = 0x80DCDCDC;
constexpr std::int64_t BUTTON_ACTIVE_COLOUR = 0x01FFFFFF;
constexpr int BUTTON_TEXT_MARGIN = 6;

// Caption labels are numbered for the knobs they belong to and for the lists they name.
std::size_t CaptionCount(const PageTables& tables) {
  // Captions 0 to knobs-1 go with the knobs, for a delay's distance label. Lists may name higher
  // numbers: with 4 knobs and lists captioned 5 and 6, the count is 7.
  std::size_t count = tables.knobs.size();
  for (const PageTables::List& list : tables.lists) count = std::max(count, static_cast<std::size_t>(list.captionLabel) + 1);
  return count;
}

}  // namespace

TableControls::TableControls(QWidget& page, const PageTables& tables, Reactions reactions)
    : m_page(page),
      m_tables(tables),
      m_reactions(std::move(reactions)),
      m_knobs(tables.knobs.size(), nullptr),
      m_captions(CaptionCount(tables), nullptr),
      m_lists(tables.lists.size(), nullptr),
      m_buttons(tables.buttons.size(), nullptr) {}

Fader* TableControls::placeKnob(int index, int x, int y, double s) {
  // A reference into a vector sized in the constructor, so storing the new knob fills the slot.
  // The index must lie within the knob table.
  Fader*& knob = m_knobs[static_cast<std::size_t>(index)];
  // The size scales with s. At s = 1.5 the design 170 by 33 becomes 255 by 49.5 before
  // PageScale::trunc.
  const QRect rect(x, y, PageScale::trunc(KNOB_WIDTH * s), PageScale::trunc(KNOB_HEIGHT * s));
  // An existing knob only moves; its spec, skin and initial value are not applied again.
  if (knob != nullptr) {
    knob->setGeometry(rect);
    return knob;
  }
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)].spec;
  knob = new Fader(&m_page, QStringLiteral("knob%1").arg(index));
  knob->m_caption = true;
  knob->m_hasSwitch = KnobHasSwitch(spec);
  knob->setGeometry(rect);
  knob->setSkin(m_background, SKIN_FADER, FADER_LAYOUT);
  // The page is the connection's context, so the connection ends with the page. The lambda's this
  // means these controls must live as long as the page.
  QObject::connect(knob, &Fader::moved, &m_page, [this, index] { m_reactions.knobMoved(index); });
  ConfigureKnob(spec, *knob);
  // An initial value of 0 leaves the fader at its own starting value.
  if (spec.initial != 0) knob->setValue(spec.initial);
  knob->show();
  return knob;
}

SkinLabel* TableControls::placeCaption(int index, const QRect& rect, TextPlacement placement, int textHeight) {
  SkinLabel*& label = m_captions[static_cast<std::size_t>(index)];
  // The label is created once with empty text; the page sets its words later. Geometry and style
  // are applied on every pass, so a new scale resizes it.
  if (label == nullptr) {
    label = new SkinLabel(&m_page, QStringLiteral("caption%1").arg(index));
    label->setBackground(m_background, CAPTION_FILL, 0);
    label->setText(QString());
    label->show();
  }
  label->setGeometry(rect);
  label->setTextStyle(textHeight, INTERFACE_FAMILY, 0x000000, placement);
  return label;
}

QComboBox* TableControls::placeList(int which, const QRect& rect, const QFont& font) {
  QComboBox*& list = m_lists[static_cast<std::size_t>(which)];
  if (list == nullptr) {
    const PageTables::List& entry = m_tables.lists[static_cast<std::size_t>(which)];
    list = new QComboBox(&m_page);
    for (const SlopeItem& item : entry.items) list->addItem(QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
    // Items come in table order, and the first is chosen until a reported code or the user changes
    // it.
    list->setCurrentIndex(0);
    QObject::connect(list, &QComboBox::activated, &m_page, [this, which] { m_reactions.listChosen(which); });
    // Known by the caption that names it on the page.
    if (SkinLabel* label = caption(entry.captionLabel)) label->addBuddy(list);
    list->show();
  }
  list->setFont(font);
  list->setGeometry(rect);
  return list;
}

ImageButton* TableControls::placeButton(int index, const QRect& rect, double s) {
  ImageButton*& button = m_buttons[static_cast<std::size_t>(index)];
  const PageTables::Button& entry = m_tables.buttons[static_cast<std::size_t>(index)];
  if (button == nullptr) {
    button = new ImageButton(&m_page, QStringLiteral("button%1").arg(index));
    button->setImages(m_background, entry.normalImage, entry.activeImage);
    QObject::connect(button, &ImageButton::clicked, &m_page, [this, index] { m_reactions.buttonClicked(index); });
    // NO_STATE leaves the button in the state ImageButton starts with.
    if (entry.initialState != PageTables::NO_STATE) button->setState(entry.initialState);
    button->show();
  }
  if (entry.fixedCaption != nullptr) button->setText(QString::fromUtf8(entry.fixedCaption));
  button->setGeometry(rect);
  // The text height is the button's height less a scaled margin. An 18-high button at s = 1 gets
  // 12.
  button->setTextStyle(PageScale::trunc(rect.height() - BUTTON_TEXT_MARGIN * s), INTERFACE_FAMILY, 0x000000, CENTRED_LINE, BUTTON_ACTIVE_COLOUR);
  return button;
}



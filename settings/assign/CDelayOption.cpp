/*
 * Keeps the delay pane's buttons in step with the selected key record and writes each edit back
 * into it. ShowRecord paints the record into the toggles and numeric fields, and it also reloads
 * insertDelay_, the add-delay value. User input comes in through OnNotify: it first takes in any
 * open field edit, then flips a delay-type toggle, opens a field editor or posts the add-delay
 * request. Finished field entries come back through OnFieldEntered. Every stored change goes
 * through ChangeRecord.
 */
#include "settings/assign/CDelayOption.h"

#include "platform/ui/controls/Controls.h"
#include "settings/assign/NumericField.h"
#include "settings/frame/DecimalText.h"

namespace q72 {

namespace {

constexpr std::u16string_view AddDelay = u"ADDDELAY";
constexpr std::u16string_view DelayTime = u"DELAYTIME";
constexpr std::u16string_view IgnoreDelay = u"IGNOREDELAY";
constexpr std::u16string_view DefaultDelay = u"DEFAULTDELAY";
constexpr std::u16string_view RandomDelay = u"RANDOMDELAY";
constexpr std::u16string_view DefaultDelayTime = u"DEFAULTDELAYTIME";
constexpr std::u16string_view RandomDelayTime = u"RANDOMDELAYTIME";

// The three toggles and the DelayType each stands for when pressed.
struct DelayToggle {
    std::u16string_view Element;
    DelayType Type;
};
// Order does not matter: ShowDelayType sets every toggle separately, and ToggleDelayType searches
// the whole table.
constexpr DelayToggle DelayToggles[] = {
    {IgnoreDelay, DelayType::NoDelay},
    {DefaultDelay, DelayType::DefaultDelay},
    {RandomDelay, DelayType::RandomDelay},
};

// The smallest upper bound of random delays the pane keeps.
constexpr std::uint16_t MinimumRandomDelay = 2;

// For example, 250 becomes "250 ms". It is used only for the add-delay field, whose caption
// carries the unit.
std::u16string MillisecondsCaption(std::uint16_t milliseconds)
{
    return DecimalText(milliseconds) + u" ms";
}

}  // namespace

CDelayOption::CDelayOption(OptionPaneOwner& owner) : OptionPane(owner, u"Delay Options", u"DELAYOPTION") {}

void CDelayOption::CreateControls()
{
    const int fontHeight = Owner().Files().SkinFontSize();
    // The add-delay button starts disabled; the page enables it through EnableAddDelay.
    AddButton(AddDelay).Enable(false);
    for (std::u16string_view element : {DelayTime, DefaultDelayTime, RandomDelayTime}) {
        CBitmapBtn& field = AddButton(element);
        MakeNumericField(field);
        field.SetFontHeight(fontHeight);
    }
    for (std::u16string_view element : {DefaultDelayTime, RandomDelayTime}) {
        CBitmapBtn& field = *Button(element);
        const ui::Rect client = field.ClientRect();
        // The two stored delay fields draw their caption inset 8 pixels left and right, 6 at the
        // top and 4 at the bottom. The add-delay field keeps its default caption area.
        field.SetCaptionRect({8, 6, client.right - 8, client.bottom - 4});
    }
    for (const DelayToggle& toggle : DelayToggles) AddButton(toggle.Element, Look::Toggle);
}

void CDelayOption::ShowRecord(const KeyRecord& record)
{
    ShowDelayType(record.DelayType);
    Button(DefaultDelayTime)->SetCaption(DecimalText(record.DefaultDelayTime));
    Button(RandomDelayTime)->SetCaption(DecimalText(record.RandomDelayTime));
    ShowInsertDelay(record.InsertDelayTime);
}

void CDelayOption::ShowDelayType(std::uint8_t type)
{
    // An out-of-range type changes nothing. RecordedDelay is in range but matches no toggle, so
    // all three toggles come up released.
    if (type > static_cast<std::uint8_t>(DelayType::RandomDelay)) return;
    for (const DelayToggle& toggle : DelayToggles)
        Button(toggle.Element)->SetPressed(type == static_cast<std::uint8_t>(toggle.Type));
}

void CDelayOption::ShowInsertDelay(std::uint16_t milliseconds)
{
    // Also kept as a member so that OnNotify can post it and reopen it for editing without reading
    // the record.
    insertDelay_ = milliseconds;
    Button(DelayTime)->SetCaption(MillisecondsCaption(milliseconds));
}

void CDelayOption::EnableAddDelay(bool enabled)
{
    Button(AddDelay)->Enable(enabled);
}

bool CDelayOption::IsEditing() const
{
    return IsEditingField();
}

void CDelayOption::CommitEdits()
{
    CommitFields();
}

void CDelayOption::OnFieldEntered(std::u16string_view element, std::u16string_view text)
{
    if (element == DelayTime) {
        // The add-delay field shows its own "ms" caption instead of the entry's caption.
        const std::uint16_t milliseconds = ReadFieldEntry(text).Value;
        ShowInsertDelay(milliseconds);
        ChangeRecord([&](KeyRecord& record) { record.InsertDelayTime = milliseconds; });
    } else if (element == RandomDelayTime) {
        // The second argument is the lower limit for the random upper bound.
        const FieldEntry entry = ReadFieldEntry(text, MinimumRandomDelay);
        Button(element)->SetCaption(entry.Caption);
        ChangeRecord([&](KeyRecord& record) { record.RandomDelayTime = entry.Value; });
    } else if (element == DefaultDelayTime) {
        const FieldEntry entry = ReadFieldEntry(text);
        Button(element)->SetCaption(entry.Caption);
        ChangeRecord([&](KeyRecord& record) { record.DefaultDelayTime = entry.Value; });
    }
}

void CDelayOption::ToggleDelayType(std::u16string_view element, bool pressed)
{
    // Releasing any toggle falls back to the recorded delays. Pressing one takes its type;
    // redrawing all three then releases the others, so at most one toggle stays down. For example,
    // pressing Random while Default is down stores RandomDelay and releases Default. Releasing
    // Random then stores RecordedDelay.
    std::uint8_t type = static_cast<std::uint8_t>(DelayType::RecordedDelay);
    if (pressed) {
        for (const DelayToggle& toggle : DelayToggles) {
            if (toggle.Element == element) type = static_cast<std::uint8_t>(toggle.Type);
        }
    }
    ShowDelayType(type);
    ChangeRecord([&](KeyRecord& record) { record.DelayType = type; });
}

void CDelayOption::OnNotify(const ui::Notification& notification)
{
    const std::u16string_view element = ElementOf(notification.Control);
    // An empty element means the control does not belong to this pane, so it is ignored.
    if (element.empty()) return;
    CBitmapBtn& button = *Button(element);
    // A toggle has flipped itself; storing an entry first refreshes the pane
    // from the record, which would take the flip back.
    const bool pressed = button.IsPressed();
    CommitEdits();
    if (element == AddDelay) {
        // Whatever the press was, as long as there is a delay to insert.
        if (insertDelay_ > 0) PostToPage(AddDelayMessage, insertDelay_, 0);
        return;
    }
    if (notification.Code != ui::BN_CLICKED) return;
    if (element == IgnoreDelay || element == DefaultDelay || element == RandomDelay) {
        ToggleDelayType(element, pressed);
    } else if (element == DelayTime) {
        // The unit is not part of what the user edits.
        BeginFieldEdit(element, DecimalText(insertDelay_));
    } else if (element == DefaultDelayTime || element == RandomDelayTime) {
        // With no text given, the stored fields open with their caption as shown.
        BeginFieldEdit(element);
    }
}

}  // namespace q72

#pragma once
// The band panels of the DSP detail panel: a panel for the high-pass band, one for the low-pass
// band and a row per parametric band, each with a frequency, Q and gain field, a type list and a
// bypass box. The `PanelAgent` binds them to the band slots of a `FilterSet`: it loads them from
// the parameter image, keeps them in step with the bands and turns every edit into a band design
// and the band's command. Every band value can be set from the keyboard alone.

#include "dsp/BandSteps.h"
#include "dsp/FilterSet.h"
#include "widgets/WheelRouting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QObject>

#include <array>
#include <functional>

namespace zax::dsp {

// A numeric field of the panels: the first click selects the whole text, Enter or leaving the
// field commits, Escape restores, the arrow and page keys step, and the wheel steps while the
// field has the keyboard focus (wherever the pointer is, in a window that routes the wheel).
class BandField : public QLineEdit, public widgets::WheelStepped {
    Q_OBJECT

public:
    explicit BandField(QWidget* parent = nullptr);
    // The wheel as the arrow keys.
    void wheelStep(bool up) override { emit stepRequested(up ? StepKey::Up : StepKey::Down); }

signals:
    void entered();
    void escaped();
    void stepRequested(zax::StepKey key);
    void focusEntered();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool m_selectOnClick = true;
};

// A type list: the wheel never changes its selection.
class TypeList : public QComboBox {
    Q_OBJECT

public:
    explicit TypeList(QWidget* parent = nullptr);

signals:
    void focusEntered();

protected:
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
};

class BypassBox : public QCheckBox {
    Q_OBJECT

public:
    explicit BypassBox(QWidget* parent = nullptr) : QCheckBox(parent) {}

signals:
    void focusEntered();

protected:
    void focusInEvent(QFocusEvent* e) override;
};

class PanelAgent : public QObject, public FilterSetObserver {
    Q_OBJECT

public:
    explicit PanelAgent(FilterSet& set, QObject* parent = nullptr);

    std::array<QFrame*, kBandCount> BandPanels{};
    std::array<BandField*, kBandCount> FreqEdits{};
    std::array<BandField*, kBandCount> QEdits{};
    std::array<BandField*, kBandCount> GainEdits{};
    std::array<TypeList*, kBandCount> TypeLists{};
    std::array<BypassBox*, kBandCount> BypassChecks{};
    FilterSet& BandSet;

    // Builds the panels of slots 1 … 7, 10 and 11 inside `parent` at their places and registers
    // them.
    void buildPanels(QWidget* parent);
    void RegisterBand(int b, QFrame* panel, BandField* freq, BandField* q, BandField* gain, TypeList* type,
                      BypassBox* bypass);

    void RefreshBand(int b);
    // A panel and its fields are enabled exactly when its band is available; a gain field only
    // for a type with a gain.
    void UpdateEnabling();
    void HighlightBand(int b, bool on);
    // Loads the bands of the channel shown (`FilterSet::shownChannel`) from `image` and shows
    // them; with no channel shown only the panels are refreshed.
    void LoadFromImage(const ConfigMap& image);
    // Writes type, gain, Q and bypass of band b into the image the band set writes to, if any.
    void StoreBandInImage(int b);

    // The keys of the three fields of slot b (also used by the graph's key receiver).
    void frequencyKey(int b, StepKey key);
    void qKey(int b, StepKey key);
    void gainKey(int b, StepKey key);

    // Accessible names start with this ("Input A", "Output 3").
    void setChannelName(const QString& name);

    // FilterSetObserver
    void repaintGraphs() override;
    void refreshBandPanel(int band) override { RefreshBand(band); }
    void highlightBandPanel(int band, bool on) override { HighlightBand(band, on); }

    // Called for every repaint the band set asks for.
    std::function<void()> onRepaint;
    // A field whose text is not a number got an arrow or page key: the platform's conversion
    // error for that text is shown to the user.
    std::function<void(const QString& message)> onConversionError;

    // The suffix that a list item needs to be a type name: "_HIGH", "_LOW" or none.
    static std::string typeSuffix(int b);

private:
    void typeChanged(int b);
    void bypassClicked(int b);
    void focusEntered(int b);
    void frequencyEntered(int b);
    void qEntered(int b);
    void gainEntered(int b);
    // The number of a field that got a step key, or nothing (and the conversion error shown).
    std::optional<double> stepNumber(BandField* field);
    void designAndSend(int b, double freq, double gain, double q, bool send);
    void setAccessibleNames();

    QString m_channelName;
};

} // namespace zax::dsp

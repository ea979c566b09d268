// Every caption of the window can be read: each label's text stands out from what it is drawn on
// by a contrast ratio of at least 4.5:1 (relative luminance as the web's accessibility guidelines
// define it), and every list box is wide enough for its longest item.

#include "AppFixture.h"

#include "console/ui/OperatorPage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

using namespace zax;
using namespace zax::app;
using namespace zax::test;

namespace {

double channel(double c)
{
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the text of `w` is drawn on: the window painted there with the text taken away (the
// control's own background, the plates and pictures beneath it), as the median of its pixels, so
// that a check box's indicator does not count.
QColor backgroundOf(QWidget* w, const std::function<void(const QString&)>& setText, const QString& text)
{
    setText(QString());
    QWidget* window = w->window();
    const QImage under = window->grab(QRect(w->mapTo(window, QPoint(0, 0)), w->size())).toImage();
    setText(text);
    std::vector<int> r, g, b;
    for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x) {
            const QColor c = under.pixelColor(x, y);
            r.push_back(c.red());
            g.push_back(c.green());
            b.push_back(c.blue());
        }
    if (r.empty())
        return w->palette().color(w->backgroundRole());
    auto median = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return QColor(median(r), median(g), median(b));
}

struct Caption {
    QWidget* widget;
    QString text;
    QColor foreground;
    std::function<void(const QString&)> setText;
};

// Whether `w` is in sight: no other widget (a panel opened over the strips) covers its middle.
bool inSight(QWidget* w)
{
    const QPoint middle = w->mapTo(w->window(), w->rect().center());
    QWidget* top = w->window()->childAt(middle);
    return top == w || w->isAncestorOf(top);
}

// The captions `root` shows: labels with text, check boxes and radio buttons; enabled ones in
// sight only (an inactive control is not held to the ratio).
std::vector<Caption> captionsOf(QWidget* root)
{
    std::vector<Caption> out;
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (l->isVisible() && l->isEnabled() && inSight(l) && !l->text().trimmed().isEmpty())
            out.push_back({l, l->text(), l->palette().color(QPalette::Active, l->foregroundRole()),
                           [l](const QString& t) { l->setText(t); }});
    }
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && b->isVisible() && b->isEnabled()
            && !b->text().trimmed().isEmpty())
            out.push_back({b, b->text(), b->palette().color(QPalette::Active, QPalette::WindowText),
                           [b](const QString& t) { b->setText(t); }});
    }
    return out;
}

} // namespace

TEST_F(AppFixture, EveryCaptionStandsOutFromItsBackground)
{
    makeForm(true); // a developer machine shows every page and field
    ASSERT_TRUE(linkToSilentDevice());
    struct View {
        const char* what;
        std::function<void()> open;
    };
    console::OperatorPage& console = form->operatorPage();
    const View views[] = {
        {"console page", [&] { form->openPage(PageCode::Console); }},
        {"DSP settings of an output", [&] { console.output(2).dsp->performClick(); }},
        {"DSP settings of a device with compressors",
         [&] {
             DeviceInfoBlock& info = form->model().info;
             info.bytes[DeviceInfoBlock::kHardwareTable] = 1;
             info.setHwWord(hw::inputs, 16);
             info.setHwWord(hw::outputs, 16);
             info.setHwWord(hw::compressor, 1);
             console.output(3).dsp->performClick();
         }},
        {"DSP settings of an input", [&] { console.input(1).dsp->performClick(); }},
        {"system page", [&] { form->showPage(PageCode::System); }},
        {"monitor page", [&] { form->showPage(PageCode::Monitor); }},
        {"device list", [&] { form->showPage(PageCode::Devices); }},
        {"diagnostics page", [&] { form->showPage(PageCode::Diagnostics); }},
    };
    std::set<QString> read;
    for (const View& v : views) {
        v.open();
        QCoreApplication::processEvents();
        int checked = 0;
        for (const Caption& c : captionsOf(form.get())) {
            const QColor background = backgroundOf(c.widget, c.setText, c.text);
            const double ratio = contrast(c.foreground, background);
            EXPECT_GE(ratio, 4.5) << v.what << ": \"" << c.text.toStdString() << "\" ("
                                  << c.widget->objectName().toStdString() << ") " << c.foreground.name().toStdString()
                                  << " on " << background.name().toStdString();
            read.insert(c.text);
            ++checked;
        }
        EXPECT_GT(checked, 0) << v.what;
    }
    for (const char* caption : {"RATIO", "HIGH PASS TYPE", "Master", "设备名称："})
        EXPECT_TRUE(read.count(caption)) << caption << " was not among the captions read";
}

TEST_F(AppFixture, ListBoxesAreWideEnoughForTheirLongestItem)
{
    makeForm(true);
    form->operatorPage().output(1).dsp->performClick();
    int checked = 0;
    for (QComboBox* box : form->findChildren<QComboBox*>()) {
        if (box->count() == 0)
            continue;
        EXPECT_GE(box->width(), box->sizeHint().width())
            << box->objectName().toStdString() << " cuts its longest item";
        ++checked;
    }
    EXPECT_GE(checked, 9) << "the band type lists at least";
}

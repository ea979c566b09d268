#pragma once
// The matrix panel (`pnlMix`): the mix of one output, a route fader, level edit and mute for every
// visible input, the faders' caps numbered with the output. It opens over the input strips from an
// output's matrix button; the page decides when (see ChannelPanels).

#include "console/ui/ConsoleServices.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace zax::widgets {
class TSpeedButtonNoFrame;
}

namespace zax::console {

class Fader;
class LevelEdit;

struct RouteControls {
    widgets::TSpeedButtonNoFrame* mute = nullptr;
    LevelEdit* level = nullptr;
    Fader* fader = nullptr;
    QLabel* letter = nullptr;
};

class MatrixPanel : public QWidget {
    Q_OBJECT

public:
    MatrixPanel(ConsoleServices& services, QWidget* parent);

    // Shows output `output`'s routes for the first `inputs` inputs; 0 hides the panel.
    void showOutput(int output, int inputs);
    // The route fields of the shown output changed in the image: reloaded without sending.
    void reload();
    int output() const { return m_output; }
    const RouteControls& route(int input) const { return m_routes.at(static_cast<std::size_t>(input - 1)); }

    // The close button (`SpeedButtonNoFrame3`) was pressed.
    std::function<void()> onClose;
    // A click on an input's letter renames the input (as its strip's name label does).
    std::function<void(int input, QLabel* letter)> onRename;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void routeMoved(int input, int p);
    void nameRoutes();

    ConsoleServices& m_services;
    std::array<RouteControls, 16> m_routes;
    widgets::TSpeedButtonNoFrame* m_close = nullptr;
    int m_output = 0;
    int m_inputs = 16;
};

} // namespace zax::console

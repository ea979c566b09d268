#pragma once
// The level meter in a strip's header: a meter value (24 fills it, one unit a pixel row) and, on
// outputs with a compressor, its gain reduction beside it.

#include <QWidget>

namespace zax::console {

class LevelMeter : public QWidget {
    Q_OBJECT

public:
    explicit LevelMeter(QWidget* parent = nullptr);

    void setLevels(int meter, int reduction);
    int meter() const { return m_meter; }
    int reduction() const { return m_reduction; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void describeLevels();

    int m_meter;
    int m_reduction;
};

} // namespace zax::console

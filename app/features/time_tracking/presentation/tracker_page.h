#pragma once

#include <QWidget>

namespace zorbel {

class TabularLabel;

// The home screen: title, the running time and the tracking status.
class TrackerPage : public QWidget {
    Q_OBJECT
public:
    explicit TrackerPage(QWidget* parent = nullptr);
};

}  // namespace zorbel

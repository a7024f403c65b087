#pragma once

#include <functional>

class QObject;

// An event handler of the window, given the object that raised the event.
using TNotifyEvent = std::function<void(QObject* sender)>;

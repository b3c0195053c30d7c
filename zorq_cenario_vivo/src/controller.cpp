/*
 * Holds the device and emits changed for each update until dispose, which cuts the signal's
 * connections and makes later updates and notifications do nothing.
 */
#include "zorq_cenario_vivo/src/controller.hpp"

GraphicsController::GraphicsController(GraphicsDevice device, QObject* parent) : QObject(parent), _device(device) {}

void GraphicsController::updateDevice(const GraphicsDevice& device) {
  if (_disposed) return;
  _device = device;
  notifyListeners();
}

void GraphicsController::dispose() {
  if (_disposed) return;
  _disposed = true;
  disconnect(this, &GraphicsController::changed, nullptr, nullptr);
}

void GraphicsController::notifyListeners() {
  if (!_disposed) emit changed();
}

// Fennick: the G1000 bezel bridge.
#include "bridge/bridge.h"

int main() { return bridge::BridgeMain(); }

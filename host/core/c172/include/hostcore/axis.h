// The calibrated-axis rules every cockpit control goes through, on plain
// numbers: the reading and the calibration points of one point set.
#pragma once

namespace hostcore {

// Centred axis: -1 .. +1 with a dead band between centreLow and centreHigh;
// 0 when the points are not in order min < centreLow < centreHigh < max.
double CenteredAxisValue(int reading, int min, int max, int centreLow, int centreHigh);
// Travel axis: 0 .. 1; 0 when min is not below max.
double TravelAxisValue(int reading, int min, int max);
// Detent lever: 0 .. 3; 0 when the detents are not in order.
int DetentLeverValue(int reading, int first, int last, int second, int third);

}  // namespace hostcore

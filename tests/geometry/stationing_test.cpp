// Stations along an alignment with and without station equations, read both ways: the gap
// of an equation ahead, the overlap of one back, the regions, the ends' slack and the scale
// factor.
#include "geometry/stationing.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>

namespace offset_survey::stationing_test {
namespace {

// Start 0, length 200; at 50 the stations jump ahead to 80 (gap 50..80), at 120 they go
// back to 130 (region 2 ends at 150: overlap 130..150 of regions 2 and 3).
Stationing with_equations() { return Stationing(0, {{50, 80}, {120, 130}}, 200); }

void expect_distance(const Stationing& stations, Ext station, std::optional<int> region, Ext want) {
  const auto got = stations.distance_of(station, region);
  ASSERT_TRUE(std::holds_alternative<Ext>(got)) << static_cast<double>(station);
  EXPECT_EQ(std::get<Ext>(got), want) << static_cast<double>(station);
}

void expect_fault(const Stationing& stations, Ext station, std::optional<int> region,
                  StationProblem problem) {
  const auto got = stations.distance_of(station, region);
  ASSERT_TRUE(std::holds_alternative<StationFault>(got)) << static_cast<double>(station);
  EXPECT_EQ(std::get<StationFault>(got).problem, problem) << static_cast<double>(station);
}

TEST(StationingTest, WithoutEquationsAStationIsTheStartPlusTheDistance) {
  const Stationing stations(1000, {}, 250);
  EXPECT_FALSE(stations.has_equations());
  expect_distance(stations, 1000, std::nullopt, 0);
  expect_distance(stations, 1125.5, std::nullopt, 125.5);
  expect_distance(stations, 1250, std::nullopt, 250);
  EXPECT_EQ(stations.station_at(125.5).station, 1125.5);
  EXPECT_EQ(stations.station_at(125.5).region, 1);
}

TEST(StationingTest, TheEndsAcceptTheRoundingOfAPrintedStation) {
  const Stationing stations(0, {}, 1000);
  expect_distance(stations, 1000 + 0.9e-6L, std::nullopt, 1000);
  expect_distance(stations, -0.9e-6L, std::nullopt, 0);
  expect_fault(stations, 1000 + 1.1e-6L, std::nullopt, StationProblem::beyond_end);
  expect_fault(stations, -1.1e-6L, std::nullopt, StationProblem::before_start);
}

TEST(StationingTest, EquationsMakeRegions) {
  const Stationing stations = with_equations();
  EXPECT_TRUE(stations.has_equations());
  EXPECT_EQ(stations.region_count(), 3);
  struct Case {
    Ext distance, station;
    int region;
  };
  const Case cases[] = {{0, 0, 1},     {49, 49, 1},   {50, 80, 2},  {60, 90, 2},
                        {119, 149, 2}, {120, 130, 3}, {200, 210, 3}};
  for (const Case& c : cases) {
    const RegionStation got = stations.station_at(c.distance);
    EXPECT_EQ(got.station, c.station) << static_cast<double>(c.distance);
    EXPECT_EQ(got.region, c.region) << static_cast<double>(c.distance);
  }
  EXPECT_EQ(stations.first_station(2), 80);
  EXPECT_EQ(stations.last_station(2), 150);
}

TEST(StationingTest, StationsAreReadInTheirRegion) {
  const Stationing stations = with_equations();
  expect_distance(stations, 40, std::nullopt, 40);
  expect_distance(stations, 90, std::nullopt, 60);
  expect_distance(stations, 160, std::nullopt, 150);
  // The equation points themselves: one point however counted.
  expect_distance(stations, 50, std::nullopt, 50);
  expect_distance(stations, 80, std::nullopt, 50);
  // The overlap, told apart by the region.
  expect_distance(stations, 140, 2, 110);
  expect_distance(stations, 140, 3, 130);
}

TEST(StationingTest, StationsThatNameNoPointOrTwo) {
  const Stationing stations = with_equations();
  expect_fault(stations, 65, std::nullopt, StationProblem::in_gap);
  expect_fault(stations, -1, std::nullopt, StationProblem::before_start);
  expect_fault(stations, 211, std::nullopt, StationProblem::beyond_end);
  expect_fault(stations, 40, 2, StationProblem::not_in_region);
  expect_fault(stations, 40, 4, StationProblem::not_in_region);
  expect_fault(stations, 40, 0, StationProblem::not_in_region);
  const auto both = stations.distance_of(140, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<StationFault>(both));
  const StationFault fault = std::get<StationFault>(both);
  EXPECT_EQ(fault.problem, StationProblem::in_two_regions);
  EXPECT_EQ(fault.first_region, 2);
  EXPECT_EQ(fault.second_region, 3);
}

// Past the ends the first region counts on backwards and the last on forwards; a station
// elsewhere that no region holds has no distance.
TEST(StationingTest, BeforeTheStartAndBeyondTheEndTheEndRegionsCountOn) {
  const Stationing stations = with_equations();
  struct Case {
    Ext station;
    std::optional<int> region;
    std::optional<Ext> distance;
  };
  const Case cases[] = {{-5, std::nullopt, -5},
                        {215, std::nullopt, 205},
                        {-5, 1, -5},
                        {215, 3, 205},
                        {160, 2, std::nullopt},
                        {60, 1, std::nullopt},
                        {65, std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    const auto got = stations.distance_of(c.station, c.region);
    ASSERT_TRUE(std::holds_alternative<StationFault>(got)) << static_cast<double>(c.station);
    EXPECT_EQ(stations.distance_beyond(std::get<StationFault>(got), c.station, c.region),
              c.distance)
        << static_cast<double>(c.station);
  }
  // Ground stations, grid distances: the last station 100 + 50 / 2.
  const Stationing scaled(100, {}, 50, 2);
  EXPECT_EQ(scaled.distance_beyond({StationProblem::before_start}, 90, std::nullopt), -20);
  EXPECT_EQ(scaled.distance_beyond({StationProblem::beyond_end}, 135, std::nullopt), 70);
}

// What a file writes beside its geometry is checked against the count: at an equation both
// the station back and the station ahead agree, and near a region's end by the tolerance.
TEST(StationingTest, AStationAgreesWithItsDistanceInAnyRegionThatHoldsIt) {
  const Stationing stations = with_equations();
  struct Case {
    Ext distance;
    Ext station;
    bool agrees;
  };
  const Case cases[] = {
      {25, 25, true},       {25, 25.0009L, true},  {25, 25.0011L, false}, {50, 50, true},
      {50, 80, true},       {50, 65, false},       {60, 90, true},        {60, 60, false},
      {120, 150, true},     {120, 130, true},      {150, 160, true},      {150, 150, false},
      {50.0009L, 50, true}, {50.0011L, 50, false}, {200, 210, true},      {200.0009L, 210, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stations.agrees(c.distance, c.station, 0.001L), c.agrees)
        << static_cast<double>(c.distance) << " " << static_cast<double>(c.station);
  }
}

TEST(StationingTest, AScaleFactorScalesTheDistancesFromEachRegionsStart) {
  // Grid distances are 1.5 times the ground's: the region from 50 (grid) on shows 80 there.
  const Stationing stations(0, {{60, 80}}, 150, 1.5L);
  expect_distance(stations, 20, std::nullopt, 30);
  expect_distance(stations, 100, std::nullopt, 90);
  EXPECT_EQ(stations.station_at(90).station, 100);
  EXPECT_EQ(stations.last_station(1), 40);
  EXPECT_EQ(stations.last_station(2), 140);
}

}  // namespace
}  // namespace offset_survey::stationing_test

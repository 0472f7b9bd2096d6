// The name of a route contour, made from the addresses of its connection.
#pragma once

#include <QString>

#include <vector>

// "Трасса_<from>_<to>": from is the start address inside the harness, else the start address at the
// block; to likewise. The addresses go in as they are ("%" included); missing entries read as empty.
QString RoutePathName(const std::vector<QString>& adress);
// The address of one end as the route's name gives it: inside the harness, else at the block.
QString RouteEndAdress(const std::vector<QString>& adress, bool start);

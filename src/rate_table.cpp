#include "rate_table.h"

// The whole table in one assignment, entry 0 first: no entry is indexed, so that no checked
// accessor ties a build with the standard library's assertions to the C++ runtime.
void LoadRates(RateTable& table)
{
    table = {{
        {"Austria", "Schilling", 21.46f, 20.48f},
        {"Denmark", "Kroner", 11.82f, 11.08f},
        {"Finland", "Markka", 9.32f, 8.96f},
        {"France", "Franc", 10.30f, 9.51f},
        {"Germany", "Mark", 3.23f, 2.81f},
        {"Greece", "Drachma", 576.40f, 484.91f},
        {"Italy", "Lira", 3140.0f, 2842.0f},
        {"Netherlands", "Guilder", 3.46f, 3.30f},
        {"Portugal", "Escudos", 334.61f, 302.83f},
        {"Spain", "Pesetas", 282.50f, 212.44f},
        {"Sweden", "Kronor", 12.96f, 12.51f},
        {"Turkey", "Lirasi", 932144.0f, 888765.0f},
    }};
}

/*
 * Fills the fixed table in which the dialogue looks up a typed country name, compared exactly, for
 * its rates.
 */
#include "rate_table.h"

void LoadRates(RateTable& table)
{
    // The buy rate comes before the sell rate: 100 pounds bought here give 2146.00, sold 2048.00.
    table[0] = {"Austria", "Schilling", 21.46f, 20.48f};
    table[1] = {"Denmark", "Kroner", 11.82f, 11.08f};
    table[2] = {"Finland", "Markka", 9.32f, 8.96f};
    table[3] = {"France", "Franc", 10.30f, 9.51f};
    table[4] = {"Germany", "Mark", 3.23f, 2.81f};
    table[5] = {"Greece", "Drachma", 576.40f, 484.91f};
    table[6] = {"Italy", "Lira", 3140.0f, 2842.0f};
    table[7] = {"Netherlands", "Guilder", 3.46f, 3.30f};
    table[8] = {"Portugal", "Escudos", 334.61f, 302.83f};
    table[9] = {"Spain", "Pesetas", 282.50f, 212.44f};
    table[10] = {"Sweden", "Kronor", 12.96f, 12.51f};
    // Index 11 is the last that CountryCount allows.
    table[11] = {"Turkey", "Lirasi", 932144.0f, 888765.0f};
}

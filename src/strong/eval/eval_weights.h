// The evaluation's tunable weights: one middlegame and one endgame value per term, kept in
// flat arrays so that the tuning tool can walk them, with names for its reports.
#pragma once

#include <array>

namespace full {

// Term indices. Runs of related terms (material by piece type, passed pawns by rank) are
// consecutive so that the evaluation can index them.
enum Term : int {
    MATERIAL_PAWN,  // material: pawn, knight, bishop, rook, queen
    MATERIAL_KNIGHT,
    MATERIAL_BISHOP,
    MATERIAL_ROOK,
    MATERIAL_QUEEN,
    MOBILITY_KNIGHT,  // per reachable square beyond the piece's usual count
    MOBILITY_BISHOP,
    MOBILITY_ROOK,
    MOBILITY_QUEEN,
    PASSED_RANK_2,  // passed pawn by its rank seen from its own side (2..7)
    PASSED_RANK_3,
    PASSED_RANK_4,
    PASSED_RANK_5,
    PASSED_RANK_6,
    PASSED_RANK_7,
    PASSED_FREE_PATH,  // passed pawn whose next square is empty
    PAWN_DOUBLED,
    PAWN_ISOLATED,
    PAWN_SUPPORTED,  // defended by a pawn
    BISHOP_PAIR,
    ROOK_OPEN_FILE,
    ROOK_HALF_OPEN_FILE,
    ROOK_SEVENTH,
    KING_SHIELD_PAWN,    // own pawn in front of the king
    KING_OPEN_FILE,      // no own pawn on a file at the king
    KING_ATTACK_KNIGHT,  // attack units on the squares around the enemy king
    KING_ATTACK_BISHOP,
    KING_ATTACK_ROOK,
    KING_ATTACK_QUEEN,
    TEMPO,
    THREAT_BY_PAWN,         // an enemy piece (not a pawn or king) attacked by a pawn
    THREAT_MINOR_ON_MAJOR,  // an enemy rook or queen attacked by a knight or bishop
    THREAT_HANGING,         // an enemy piece attacked and not defended
    KNIGHT_OUTPOST,         // a knight on ranks 4..6, guarded by a pawn, no enemy pawn can chase
    PASSED_KING_PROXIMITY,  // per unit of kings' distance to a passed pawn's next square
    KING_SAFE_CHECK,        // attack units per square a piece could check the king from safely
    KING_WEAK_SQUARE,       // attack units per square by the king hit and guarded by no minor,
                            // rook or pawn of the king's side
    KING_LONE_ATTACKER,     // share (%) of the king danger counted with a single attacker
    TERM_COUNT
};

struct EvalWeights {
    std::array<int, TERM_COUNT> mg;
    std::array<int, TERM_COUNT> eg;
};

// The weights the engine plays with.
const EvalWeights& default_weights();

// Name of a term for reports ("material_pawn").
const char* term_name(int term);

}  // namespace full

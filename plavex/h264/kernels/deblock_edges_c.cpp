// Portable whole-edge members of the loop filter: the lines of one edge
// filtered straight in the picture, segment by segment.
#include "deblock_columns.h"
#include "portable_set.h"

namespace h264 {

namespace {

// Sixteen luma lines: line i starts at q0 + i * lineStep, and the samples
// across the edge step by across.
void LumaEdge(uint8_t* q0, int32_t lineStep, int32_t across, const DeblockEdge* e) {
    const int alpha = e->alpha[0], beta = e->beta[0];
    for (int i = 0; i < 16; ++i) {
        const int tc0 = e->tc0[i >> 2];
        if (tc0 < 0) continue;
        uint8_t* q = q0 + i * lineStep;
        if (e->strong)
            LumaStrongColumn(q - across, across, q, across, alpha, beta);
        else
            LumaNormalColumn(q - across, across, q, across, alpha, beta, tc0);
    }
}

// Eight lines of one chroma plane; tc0 holds the plane's four segments.
void ChromaPlane(uint8_t* q0, int32_t lineStep, int32_t across, int alpha, int beta,
                 const int8_t* tc0, bool strong) {
    for (int i = 0; i < 8; ++i) {
        if (tc0[i >> 1] < 0) continue;
        uint8_t* q = q0 + i * lineStep;
        if (strong)
            ChromaStrongColumn(q - across, across, q, across, alpha, beta);
        else
            ChromaNormalColumn(q - across, across, q, across, alpha, beta, tc0[i >> 1]);
    }
}

// Both edges, the second four samples across on.
void ChromaEdges(uint8_t* qU, uint8_t* qV, int32_t lineStep, int32_t across,
                 const DeblockEdge* edges) {
    for (int k = 0; k < 2; ++k) {
        const DeblockEdge& e = edges[k];
        const int32_t at = 4 * k * across;
        ChromaPlane(qU + at, lineStep, across, e.alpha[0], e.beta[0], e.tc0, e.strong != 0);
        ChromaPlane(qV + at, lineStep, across, e.alpha[1], e.beta[1], e.tc0 + 4, e.strong != 0);
    }
}

}  // namespace

void DeblockLumaEdgeV16_C(uint8_t* q0, int32_t pitch, const DeblockEdge* edge) {
    LumaEdge(q0, pitch, 1, edge);
}

void DeblockLumaEdgeH16_C(uint8_t* q0, int32_t pitch, const DeblockEdge* edge) {
    LumaEdge(q0, 1, pitch, edge);
}

void DeblockChromaEdgesV_C(uint8_t* qU, uint8_t* qV, int32_t pitch, const DeblockEdge* edges) {
    ChromaEdges(qU, qV, pitch, 1, edges);
}

void DeblockChromaEdgesH_C(uint8_t* qU, uint8_t* qV, int32_t pitch, const DeblockEdge* edges) {
    ChromaEdges(qU, qV, 1, pitch, edges);
}

void DeblockLumaMb_C(uint8_t* y, int32_t pitch, const uint8_t* work, const DeblockEdge* edges) {
    StoreLumaMb_C(y, work, pitch);
    for (int k = 0; k < 4; ++k)
        if (DeblockEdgeFiltered(edges[k])) DeblockLumaEdgeV16_C(y + 4 * k, pitch, &edges[k]);
    for (int k = 0; k < 4; ++k)
        if (DeblockEdgeFiltered(edges[4 + k]))
            DeblockLumaEdgeH16_C(y + 4 * k * pitch, pitch, &edges[4 + k]);
}

void DeblockChromaMb_C(uint8_t* u, uint8_t* v, int32_t pitch, const uint8_t* workU,
                       const uint8_t* workV, const DeblockEdge* edges) {
    StoreChromaMb_C(u, v, workU, workV, pitch);
    DeblockChromaEdgesV_C(u, v, pitch, edges);
    DeblockChromaEdgesH_C(u, v, pitch, edges + 2);
}

}  // namespace h264

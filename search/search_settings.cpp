#include "search/search_settings.h"

int check_extension = 60;
int one_reply_extension = 45;
int recapture_extension = 45;
int mate_threat_extension = 30;
// In units of 60 per ply, the null-move reductions are three and four plies, and the check
// extension one full ply.
int null_reduction_min = 180;
int null_reduction_max = 240;

int depth_limit = 0;
uint64_t node_limit = 0;
int draw_score_setting = 1;
int swindle_enabled = 1;
int trace_depth = 0;
int root_move_filter = 0;
uint64_t root_filter_key = 0;
int root_filter_side = -1;

int time_usage_percent = 0;
int ponder_enabled = 1;
int tournament_play = 0;

int tb_probe_active = 0;
int tb_root_draw = 0;
int tb_root_search_all = 0;
int annotating = 0;
int played_from_book = 0;
int previous_result = 0;

void FilterRootMoves(int filter, const SearchBlock* block, int wtm) {
  root_move_filter = filter;
  root_filter_key = block->position.hash_key;
  root_filter_side = wtm;
}

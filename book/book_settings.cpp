#include "book/book_settings.h"

int book_random = 1;
int book_trigger = 20;
int book_width = 5;
uint32_t book_accept_mask = 0xFFFFFFFC;
uint32_t book_reject_mask = 3;
float book_weight_freq = 1.0f;
float book_weight_learn = 1.0f;
float book_weight_analysis = 0.7f;
float book_weight_eval = 0.5f;
int show_book_statistics = 0;

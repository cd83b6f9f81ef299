// Products, prices, combos, complements and recipes: the queries and rules behind the catalogue
// windows live in the files beside this one.
